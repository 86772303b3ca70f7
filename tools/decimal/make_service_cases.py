#!/usr/bin/env python3
"""Writes the table of cases that the decimals tests check the host's
decimal service against: every operation (text into a value with and
without a precision and scale, a value into text with and without them,
addition, comparison) with the value and every status bit expected.

The expectations come from Python's decimal module, which implements the
General Decimal Arithmetic, under a context of the service's limits (64
digits, adjusted exponents -99 to 99, rounding half up, no clamping). What
is the service's own and not the arithmetic's is applied here, and only
this:
  - the text grammar: an optional sign, ASCII digits with at most one point
    and an optional exponent; "Inf", "Infinity" and "NaN" in any case. Any
    other text is a syntax error (0x1) and gives a NaN;
  - a zero carries no sign;
  - text into a value refuses what it cannot hold exactly: a value that
    would lose digits to the working precision overflows (Infinity) instead;
  - a precision and scale round to the scale and overflow when the integer
    part needs more than precision - scale digits: 0x200 alone before any
    rounding, with the rounding bits when a carry adds the digit;
  - text longer than the capacity fails with 0x10 and no text.

Usage: make_service_cases.py [output]   (default: the decimals tests' table)
Run it again after a change of the rules above; the output is deterministic.
"""

import os
import random
import re
import sys
from decimal import (Clamped, Context, Decimal, DivisionByZero, Inexact, InvalidOperation, Overflow,
                     ROUND_HALF_UP, Rounded, Subnormal, Underflow)

PREC, EMAX, EMIN = 64, 99, -99
ETINY = EMIN - PREC + 1

SYNTAX, INSUFFICIENT, INVALID_CONTEXT, INVALID_OPERATION = 0x1, 0x10, 0x40, 0x80
OVERFLOW, INEXACT, ROUNDED = 0x200, 0x20, 0x800
SCIENTIFIC = 0x1
BITS = {Clamped: 0x400, InvalidOperation: INVALID_OPERATION, DivisionByZero: 0x2, Overflow: OVERFLOW,
        Underflow: 0x2000, Subnormal: 0x1000, Inexact: INEXACT, Rounded: ROUNDED}

NUMBER = re.compile(r'[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\Z')
SPECIAL = re.compile(r'([+-]?)(inf|infinity|nan)\Z', re.IGNORECASE)


def service_context(prec=PREC):
    return Context(prec=prec, Emax=EMAX, Emin=EMIN, rounding=ROUND_HALF_UP, clamp=0, traps=[], flags=[])


def wide_context():
    """Exact for every value here: for quantizing and padding."""
    return Context(prec=1000, Emax=10**9, Emin=-10**9, rounding=ROUND_HALF_UP, clamp=0, traps=[], flags=[])


def status_of(context):
    return sum(bit for signal, bit in BITS.items() if context.flags.get(signal))


def unsigned_zero(d):
    return d.copy_abs() if d.is_finite() and d == 0 else d


def infinity(negative):
    return Decimal('-Infinity') if negative else Decimal('Infinity')


# Values are written as [-]coefficient:exponent, "inf", "-inf" or "nan".
def value_field(d):
    if d.is_nan():
        return 'nan'
    if d.is_infinite():
        return '-inf' if d.is_signed() else 'inf'
    t = d.as_tuple()
    return ('-' if t.sign else '') + ''.join(map(str, t.digits)) + ':' + str(t.exponent)


def value_from(sign, coefficient, exponent):
    return Decimal((sign, tuple(int(c) for c in coefficient), exponent))


# Texts are written after "=", printable ASCII as is and any other unit (and
# "%", "\\" and space) as %XXXX.
def text_field(text):
    out = ['=']
    for ch in text:
        for unit in ([ord(ch)] if ord(ch) < 0x10000 else
                     [0xD800 + ((ord(ch) - 0x10000) >> 10), 0xDC00 + ((ord(ch) - 0x10000) & 0x3FF)]):
            c = chr(unit)
            out.append(c if 0x21 <= unit <= 0x7E and c not in '%\\' else '%%%04X' % unit)
    return ''.join(out)


def valid_pair(p, s):
    return p <= PREC and 0 <= s <= p


def to_scale(x, p, s):
    """x rounded to s fractional digits within p digits: (value, status)."""
    if x != 0 and x.adjusted() + 1 > p - s:
        return infinity(x.is_signed()), OVERFLOW
    c = wide_context()
    q = c.quantize(x, Decimal(1).scaleb(-s))
    status = status_of(c) & (INEXACT | ROUNDED)
    if q != 0 and q.adjusted() + 1 > p - s:
        return infinity(x.is_signed()), status | OVERFLOW
    return q, status


def exact(text):
    """The exact value of a number's text. An exponent beyond +-10**15 (past
    Python's range) gives the same overflow or underflow as that bound."""
    mantissa, _, exponent = text.lower().partition('e')
    if exponent and abs(int(exponent)) > 10**15:
        exponent = '-1' + '0' * 15 if int(exponent) < 0 else '1' + '0' * 15
    return Decimal(mantissa + ('E' + exponent if exponent else ''))


def from_text(text, p, s):
    m = SPECIAL.match(text)
    if m:
        if m.group(2).lower() == 'nan':
            return Decimal('NaN'), 0
        return infinity(m.group(1) == '-'), 0
    if not NUMBER.match(text):
        return Decimal('NaN'), SYNTAX
    x = exact(text)
    status = 0
    if p > 0:
        if not valid_pair(p, s):
            return Decimal('NaN'), INVALID_CONTEXT
        x, status = to_scale(x, p, s)
        if x.is_infinite():
            return x, status
    c = service_context()
    y = c.create_decimal(x)
    fitted = status_of(c)
    if fitted & INEXACT and not fitted & (OVERFLOW | 0x2000):
        return infinity(x.is_signed()), status | fitted | OVERFLOW
    return unsigned_zero(y), status | fitted


def to_text(x, p, s, flags, capacity):
    if not x.is_finite():
        return '', INVALID_OPERATION
    status = 0
    if p > 0:
        if not valid_pair(p, s):
            return '', INVALID_CONTEXT
        x, status = to_scale(x, p, s)
        if x.is_infinite():
            return '', status
    elif s > 0 and x.as_tuple().exponent > -s:
        if s > capacity:  # the text holds at least the s fractional digits
            return '', INSUFFICIENT
        x = wide_context().quantize(x, Decimal(1).scaleb(-s))
    x = unsigned_zero(x)
    text = str(x) if flags & SCIENTIFIC else format(x, 'f')
    if len(text) > capacity:
        return '', status | INSUFFICIENT
    return text, status


def add(a, b):
    c = service_context()
    r = c.add(a, b)
    return unsigned_zero(r), status_of(c)


def compare(a, b):
    c = service_context()
    r = c.compare(a, b)
    return ('nan' if r.is_nan() else str(int(r))), status_of(c)


class Cases:
    def __init__(self):
        self.lines = []

    def group(self, title):
        self.lines.append('# ' + title)

    def parse(self, text, p=-1, s=-1):
        v, st = from_text(text, p, s)
        self.lines.append('P %s %d %d %s 0x%X' % (text_field(text), p, s, value_field(v), st))

    def show(self, x, p=0, s=-1, flags=0, capacity=400):
        t, st = to_text(x, p, s, flags, capacity)
        self.lines.append('T %s %d %d %d %d %s 0x%X' % (value_field(x), p, s, flags, capacity, text_field(t), st))

    def add(self, a, b):
        r, st = add(a, b)
        self.lines.append('A %s %s %s 0x%X' % (value_field(a), value_field(b), value_field(r), st))

    def compare(self, a, b):
        r, st = compare(a, b)
        self.lines.append('C %s %s %s 0x%X' % (value_field(a), value_field(b), r, st))


def random_digits(rng, n, lead_zero=False):
    first = '0123456789' if lead_zero else '123456789'
    return rng.choice(first) + ''.join(rng.choice('0123456789') for _ in range(n - 1))


def random_value(rng, max_digits=PREC):
    """A value the service holds: normal or subnormal, any length."""
    n = rng.randint(1, max_digits)
    coefficient = random_digits(rng, n)
    kind = rng.random()
    if kind < 0.5:
        exponent = rng.randint(-20, 5) - (n // 2 if rng.random() < 0.5 else 0)
    elif kind < 0.9:
        exponent = rng.randint(EMIN - n + 1, EMAX - n + 1)
    else:
        exponent = rng.randint(ETINY, max(ETINY, EMIN - n))
    exponent = max(exponent, ETINY)
    d = value_from(rng.randint(0, 1), coefficient, exponent)
    held = service_context().create_decimal(d)
    return unsigned_zero(held)


def text_forms(rng, d):
    """Several texts of one value: plain, with exponent, padded with zeros."""
    t = d.as_tuple()
    sign = '-' if t.sign else rng.choice(['', '', '+'])
    digits = ''.join(map(str, t.digits))
    forms = [sign + format(abs(d), 'f'), sign + str(abs(d)), sign + digits + 'E' + str(t.exponent)]
    lead = '0' * rng.randint(1, 5)
    plain = format(abs(d), 'f')
    forms.append(sign + lead + plain + ('' if '.' not in plain else '0' * rng.randint(0, 3)))
    point = rng.randint(0, len(digits))
    forms.append(sign + digits[:point] + '.' + digits[point:] + rng.choice('eE') +
                 str(t.exponent + len(digits) - point))
    return forms


def edges(cases):
    cases.group('values far below the rounding digit')
    for text, p, s in [('0.06', 5, 0), ('0.005', 5, 1), ('-0.0007', 6, 2), ('0.0006', 5, 2), ('0.09', 5, 0),
                       ('0.5', 5, 0), ('0.05', 5, 1), ('0.05', 5, 0), ('0.0049', 5, 2), ('-0.5', 3, 0),
                       ('9E-50', 10, 3), ('5E-5', 10, 3), ('5E-4', 10, 3), ('4.9999E-4', 10, 3),
                       ('0.000000000000000000000000000000000000000000000000000000000000000009', 64, 60),
                       ('-6E-99', 64, 64), ('5E-65', 64, 64), ('5E-64', 64, 63), ('0.0', 3, 0), ('-0.000', 3, 1)]:
        cases.parse(text, p, s)
        d = Decimal(text)
        cases.show(unsigned_zero(service_context().create_decimal(d)), p, s)
    for s in range(0, 8):
        for text in ['0.0000006', '0.000005', '0.0000049', '-0.00000051', '0.06', '0.6']:
            cases.parse(text, 10, s)
            cases.show(Decimal(text), 10, s)

    cases.group('ties at every digit, rounding half up')
    for s in range(0, 12):
        for base in ['2', '7', '-3', '0', '9', '-9']:
            tie = base + '.' + '4' * s + '5' if s else base + '.5'
            for text in [tie, tie + '000', tie[:-1] + '49999', tie + '0001']:
                cases.parse(text, 20, s)
                cases.show(Decimal(text), 20, s)
    for n in [2, 10, 40, 63]:
        for last in '45':
            t = random_digits(random.Random(n), n) + '.' + last
            cases.parse(t, n, 0)
            cases.parse('-' + t, n, 0)
    one = Decimal(1)
    for tail in ['5', '4', '6', '50', '49', '51', '500000001']:
        cases.add(one, Decimal('0.' + '0' * 63 + tail))
        cases.add(-one, Decimal('-0.' + '0' * 63 + tail))
        cases.add(Decimal('1E+64'), Decimal(tail))
        cases.add(Decimal('-1E+64'), Decimal('-' + tail))
    cases.parse('1.' + '0' * 63 + '5')
    cases.parse('1.' + '0' * 63 + '4')
    cases.parse('1.' + '0' * 70)

    cases.group('carries that add a digit')
    for text, p, s in [('9.995', 4, 2), ('9.995', 3, 2), ('999.995', 5, 2), ('999.995', 6, 2), ('-99.5', 3, 0),
                       ('-99.5', 2, 0), ('0.95', 1, 1), ('0.95', 2, 1), ('9.5', 1, 0), ('9.5', 2, 0),
                       ('9' * 63 + '.5', 64, 0), ('9' * 64 + '.5', 64, 0), ('0.' + '9' * 64 + '5', 64, 64),
                       ('0.' + '9' * 64 + '5', 65, 64), ('0.' + '9' * 63 + '5', 64, 63)]:
        cases.parse(text, p, s)
        if len(Decimal(text).as_tuple().digits) <= PREC:
            cases.show(Decimal(text), p, s)
    nines = Decimal('9' * 64)
    for b in ['1', '0.5', '0.4', '-1', '9' * 64, '5E-1', '1E+36']:
        cases.add(nines, Decimal(b))
    cases.add(Decimal('9.' + '9' * 63), Decimal('0.' + '0' * 62 + '5'))
    cases.add(Decimal('99.5'), Decimal('0.5'))
    cases.show(Decimal('999.95'), 5, 1)
    cases.show(Decimal('999.95'), 4, 1)

    cases.group('zeros and negative zero')
    for text in ['0', '-0', '+0', '-0.00', '0E+5', '-0E+5', '0E+99', '0E+100', '-0E+200', '0E-162', '0E-163',
                 '-0E-300', '00000', '0.' + '0' * 170, '-0e-0']:
        cases.parse(text)
        cases.parse(text, 5, 2)
    for v in ['0:0', '-0:0', '0:-162', '0:99', '-0:-5']:
        sign = v.startswith('-')
        c, e = v.lstrip('-').split(':')
        d = value_from(int(sign), c, int(e))
        cases.show(d)
        cases.show(d, 0, 3)
        cases.show(d, 4, 2)
        cases.show(d, 0, -1, SCIENTIFIC)
        cases.add(d, d)
        cases.add(d, Decimal('-0'))
        cases.add(d, Decimal('1.5'))
        cases.compare(d, Decimal('0'))
        cases.compare(d, Decimal('-1E-162'))
    cases.add(Decimal('1.25'), Decimal('-1.25'))
    cases.add(Decimal('-1.250'), Decimal('1.25'))
    cases.add(Decimal('0E-162'), Decimal('7'))

    cases.group('the largest precision')
    big = '1234567890' * 6 + '1234'
    for s in [0, 1, 2, 32, 63, 64]:
        t = big[:64 - s] + ('.' + big[64 - s:] if s else '')
        cases.parse(t, 64, s)
        cases.parse('-' + t, 64, s)
        cases.parse(t + '5', 64, s)
        cases.parse(t + '4', 64, s)
        cases.parse(t, 63, s if s <= 63 else 63)
        cases.show(Decimal(t), 64, s)
        cases.show(Decimal(t), 64, s, SCIENTIFIC)
        cases.show(Decimal('-' + t), 0, s)
    cases.parse(big)
    cases.parse(big + '0')
    cases.parse(big + '1')
    cases.parse('-' + big + '5')
    cases.parse(big, 65, 0)
    cases.parse('1', 64, 65)
    cases.parse('1', 5, -1)
    cases.parse('1', 3, 4)
    cases.show(Decimal(big), 65, 0)
    cases.show(Decimal('1'), 2, 3)

    cases.group('overflow and underflow at the exponent limits')
    for text in ['9.99E+99', '9.' + '9' * 63 + 'E+99', '9.' + '9' * 64 + 'E+99', '1E+100', '-1E+100', '1E+99',
                 '1' + '0' * 99, '1' + '0' * 100, '1E99999999999999999999', '-1E+999', '1E-99', '1E-100',
                 '1.5E-99', '-1.5E-99', '1E-162', '-1E-162', '1E-163', '5E-163', '4.9E-163', '1.5E-162',
                 '1.23456E-160', '123456E-165', '1' + '1' * 63 + 'E-162', '1E-99999999999999999999', '1E-200',
                 '9.' + '9' * 63 + 'E-99', '1.' + '2' * 63 + 'E-100', '-1.' + '2' * 63 + 'E-99']:
        cases.parse(text)
        cases.parse(text, 10, 2)
    for a, b in [('9.' + '9' * 63 + 'E+99', '1E+36'), ('-9E+99', '-1E+99'), ('9E+99', '-1E+99'),
                 ('5E+99', '5E+99'), ('1E-162', '1E-162'), ('1E-162', '-1E-162'), ('1E-99', '-1E-162'),
                 ('1.5E-161', '-1E-162'), ('1E-99', '1E-162'), ('9.' + '9' * 63 + 'E+99', '5E+35'),
                 ('9.' + '9' * 63 + 'E+99', '4E+35'), ('1E+99', '1E-162')]:
        cases.add(Decimal(a), Decimal(b))
        cases.compare(Decimal(a), Decimal(b))
    for v in ['1.5E-99', '-1.5E-99', '1E-162', '-' + '9' * 64 + 'E+36', '-' + '1' * 64 + 'E-162',
              '-1' + '2' * 63 + 'E-162', '9.' + '9' * 63 + 'E+99']:
        d = service_context().create_decimal(Decimal(v))
        cases.show(d)
        cases.show(d, 0, -1, SCIENTIFIC)
        cases.show(d, 0, -1, 0, len(to_text(d, 0, -1, 0, 1000)[0]))
        cases.show(d, 0, -1, 0, len(to_text(d, 0, -1, 0, 1000)[0]) - 1)
        cases.show(d, 0, 170)

    cases.group('specials')
    for text in ['Inf', '-inf', 'INFINITY', '+Infinity', 'NaN', 'nan', '-NaN']:
        cases.parse(text)
        cases.parse(text, 5, 2)
    specials = [Decimal('Infinity'), Decimal('-Infinity'), Decimal('NaN'), Decimal('1.5'), Decimal('-2')]
    for a in specials:
        if not a.is_finite():
            cases.show(a)
        for b in specials:
            cases.add(a, b)
            cases.compare(a, b)

    cases.group('malformed text')
    for text in ['', ' 1', '1 ', ' ', '1_000', '\u0661', '\uff11', '1e', 'e5', 'E', '--1', '+-1', '-+1', '1..2',
                 '1.2.3', '.', '+', '-', '+.', '1e+', '1e-', '1e1.5', '1ee5', '0x10', 'sNaN', 'nan1', 'NaN0',
                 'infinit', 'Infinityx', 'infinity ', '1,5', '1\t', '\t1', '1\x00', '12x', 'x12', '1.5E+3x', '.e1',
                 '1e\u0661', '\u00bd', '1\u00a0', '1 2', '\U0001F600', '1E+1E+1', 'in', 'Na', '+inf+']:
        cases.parse(text)
        cases.parse(text, 5, 2)

    cases.group('to text: capacity, scale padding and the scientific form')
    for v in ['-3.14159', '123', '5E+2', '1E-7', '0.0000001', '1.5E-10', '12345.678', '-0.001', '7']:
        d = Decimal(v)
        for flags in [0, SCIENTIFIC]:
            for s in [-1, 0, 2, 8]:
                cases.show(d, 0, s, flags)
            for p, s in [(4, 2), (1, 1), (10, 0), (12, 11)]:
                cases.show(d, p, s, flags)
        n = len(to_text(d, 0, -1, 0, 1000)[0])
        for capacity in [0, 1, n - 1, n, n + 1]:
            cases.show(d, 0, -1, 0, capacity)
        cases.show(d, 0, 2000000000, 0, 4)


def randoms(cases, rng, count):
    cases.group('random values of every length: text into a value')
    for i in range(count):
        d = random_value(rng, PREC + (8 if i % 10 == 0 else 0))
        form = rng.choice(text_forms(rng, d))
        if i % 10 == 0:  # more digits than the service holds
            form = form.replace('E', '1E', 1) if 'E' in form else form + '1'
        if rng.random() < 0.6:
            cases.parse(form)
        else:
            p = rng.randint(1, PREC)
            s = rng.randint(0, p)
            if rng.random() < 0.5 and d != 0:  # near the limit of the pair
                p = min(PREC, max(1, d.adjusted() + 1 + s + rng.randint(-1, 1)))
                s = min(s, p)
            cases.parse(form, p, s)

    cases.group('random values of every length: value into text')
    for i in range(count):
        d = random_value(rng)
        r = rng.random()
        if r < 0.35:
            cases.show(d, 0, -1, rng.choice([0, SCIENTIFIC]))
        elif r < 0.5:
            cases.show(d, 0, rng.randint(0, 80), rng.choice([0, SCIENTIFIC]))
        else:
            p = rng.randint(1, PREC)
            s = rng.randint(0, p)
            if rng.random() < 0.6 and d != 0:
                s = rng.randint(0, PREC)
                p = min(PREC, max(s, d.adjusted() + 1 + s + rng.randint(-1, 1)))
            cases.show(d, p, s, rng.choice([0, 0, SCIENTIFIC]))

    cases.group('random values of every length: addition and comparison')
    for i in range(count):
        a = random_value(rng)
        if rng.random() < 0.5:  # overlapping digits
            t = a.as_tuple()
            n = rng.randint(1, PREC)
            b = value_from(rng.randint(0, 1), random_digits(rng, n),
                           max(ETINY, t.exponent + rng.randint(-n, len(t.digits))))
            b = unsigned_zero(service_context().create_decimal(b))
        elif rng.random() < 0.2:
            b = -a
        else:
            b = random_value(rng)
        cases.add(a, b)
        cases.compare(a, b if rng.random() < 0.8 else a)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', '..', 'tests', 'decimals',
                                                               'service_cases.txt')
    cases = Cases()
    cases.lines.append('# Cases of the host decimal service, written by tools/decimal/make_service_cases.py.')
    cases.lines.append('# P text precision scale value status | T value precision scale flags capacity text status')
    cases.lines.append('# A a b sum status | C a b comparison status. Values: [-]coefficient:exponent, inf, -inf,')
    cases.lines.append('# nan; texts after "=", other units as %XXXX; status bits in hex.')
    edges(cases)
    randoms(cases, random.Random(20261219), 1500)
    with open(out, 'w', encoding='ascii', newline='\n') as f:
        f.write('\n'.join(cases.lines) + '\n')
    print('%d cases written to %s' % (sum(1 for l in cases.lines if not l.startswith('#')), out))


if __name__ == '__main__':
    main()
