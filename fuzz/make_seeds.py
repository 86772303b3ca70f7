#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz programs into corpus/<name>/.

Each seed is laid out as the programs read their input through
FuzzedDataProvider: numbers are taken from the end of the input (the first
number read is its last byte), byte strings from its front. The layouts
below follow takePlan in find_fuzzer.cpp, replace_fuzzer.cpp,
assign_fuzzer.cpp and encodings_fuzzer.cpp; change them together. Texts are given in UTF-8 and the
programs write them in the string's encoding.
"""
import hashlib
import os
import sys

ENCODINGS = [20, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
             36, 37, 38, 39, 40, 77, 78, 79, 120, 121, 122, 123, 124]


class Seed:
    def __init__(self):
        self.front = bytearray()
        self.back = []  # in the order the program reads them

    def u8(self, v):
        assert 0 <= v <= 255
        self.back.append(v)

    def rng(self, v, lo, hi):
        """A number read with ConsumeIntegralInRange(lo, hi)."""
        r, span = v - lo, hi - lo
        assert 0 <= r <= span
        width = 0
        while width < 8 and (span >> (8 * width)) > 0:
            width += 1
        for i in reversed(range(width)):
            self.back.append((r >> (8 * i)) & 0xFF)

    def data(self, b):
        self.front += b

    def encoding(self, cei):
        self.u8(ENCODINGS.index(cei))

    def string(self, text=b"", cei=20, value_cei=None, fixed=False, adaptive=False, null=False, maxlen=None,
               raw=False, limit=48):
        """A string value as takeString reads it; maxlen None: the largest."""
        kind = (1 if fixed else 0) | (2 if adaptive else 0) | (0x1C if null else 0)
        kind |= 0x20 if cei != 20 else 0
        kind |= 0x40 if value_cei is not None and value_cei != cei else 0
        kind |= 0x80 if raw else 0
        self.u8(kind)
        if kind & 0x20:
            self.encoding(cei)
        if kind & 0x40:
            self.encoding(value_cei)
        self.u8(200 if maxlen is None else maxlen)
        assert len(text) <= limit
        self.rng(len(text), 0, limit)
        self.data(text)

    def setup(self, policy=0, with_expression=True, fail_nth=None, fail_engine=None, fail_limit=120,
              other_task=False):
        """other_task: the run acts as a task that does not own the runtime context (policy 0 or 1)."""
        assert not other_task or policy < 2
        self.u8(((policy + 6 if other_task else policy) << 5) | (4 if with_expression else 0) | (8 if fail_nth else 0) | (16 if fail_engine else 0))
        if fail_nth:
            self.rng(fail_nth, 1, fail_limit)
        if fail_engine:
            self.rng(fail_engine, 1, 60)

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


# The find program.
F_PARSE, F_MATCH, F_MATCH_AT, F_GET_MATCH, F_GET_GROUP, F_GROUP_POSITIONS, F_MATCH_POSITIONS = range(7)


def find_step(s, op, text=None, number=None, missing=False, reuse=False, **string):
    s.rng(op, 0, 6)
    s.u8((0xF0 if missing else 0) | (1 if reuse else 0))
    if op in (F_PARSE, F_MATCH, F_MATCH_AT) or not reuse:
        s.string(text or b"", limit=40 if op == F_PARSE else 64, **string)
    if op in (F_MATCH_AT, F_GET_GROUP, F_GROUP_POSITIONS):
        s.u8(0)
        s.rng(number, -3, 40)


def find_seeds():
    seeds = {}

    s = Seed()
    s.setup(with_expression=True)
    s.string(b"/b(c+)(x)?/", limit=40)
    find_step(s, F_MATCH, b"abccd")
    find_step(s, F_GET_MATCH, b"")
    find_step(s, F_GET_GROUP, b"", number=1)
    find_step(s, F_GET_GROUP, b"", number=2, fixed=True, maxlen=6)
    find_step(s, F_GROUP_POSITIONS, number=1, reuse=True)
    find_step(s, F_MATCH_POSITIONS, reuse=True)
    seeds["groups"] = s

    s = Seed()
    s.setup(with_expression=False)
    s.string(b"", limit=40)
    find_step(s, F_PARSE, "/caf(é)/i".encode(), cei=29)
    find_step(s, F_MATCH, "CAFÉ au lait".encode(), cei=29)
    find_step(s, F_GET_GROUP, b"", number=1)
    find_step(s, F_GET_MATCH, b"", cei=29)
    seeds["latin1"] = s

    s = Seed()
    s.setup(policy=1, with_expression=True)
    s.string("/(€)(\\d+)/".encode(), limit=40)
    find_step(s, F_MATCH_AT, "€1 €22".encode(), number=3, cei=30)
    find_step(s, F_GET_GROUP, b"", number=2, cei=121)
    find_step(s, F_MATCH, "日本 €9".encode(), cei=121)
    find_step(s, F_GROUP_POSITIONS, number=2, reuse=True)
    seeds["third_encoding"] = s

    s = Seed()
    s.setup(with_expression=True)
    s.string(b"/(unclosed/", limit=40)
    seeds["bad_expression"] = s

    s = Seed()
    s.setup(with_expression=False)
    s.string(b"", limit=40)
    find_step(s, F_MATCH, b"abc")
    find_step(s, F_GET_MATCH, b"")
    find_step(s, F_MATCH_POSITIONS, reuse=True)
    seeds["no_expression"] = s

    s = Seed()
    s.setup(with_expression=True)
    s.string(b"/a(b)?/", limit=40)
    find_step(s, F_MATCH_AT, b"xa", number=0)
    find_step(s, F_MATCH_AT, b"xa", number=9)
    find_step(s, F_MATCH, b"xa", cei=25)
    find_step(s, F_GET_GROUP, b"", number=1, fixed=True, maxlen=8)
    find_step(s, F_GET_GROUP, b"", number=7, missing=True)
    find_step(s, F_GROUP_POSITIONS, number=-1, reuse=True)
    seeds["offsets_and_unset_groups"] = s

    s = Seed()
    s.setup(with_expression=True, fail_nth=6)  # fails inside the match
    s.string(b"/x+/", limit=40)
    find_step(s, F_MATCH, b"axxb", cei=30)
    find_step(s, F_GET_MATCH, b"", cei=29)
    seeds["failing_allocation"] = s

    s = Seed()
    s.setup(with_expression=True, fail_nth=6, other_task=True)  # out of memory comes back as a status
    s.string(b"/x+/", limit=40)
    find_step(s, F_MATCH, b"axxb", cei=30)
    find_step(s, F_GET_MATCH, b"", cei=29)
    seeds["failing_allocation_other_task"] = s

    s = Seed()
    s.setup(with_expression=True, fail_engine=9)
    s.string(b"/(\\w+)\\s(\\w+)/", limit=40)
    find_step(s, F_MATCH, b"hello world")
    find_step(s, F_GET_GROUP, b"", number=2)
    seeds["failing_engine"] = s

    s = Seed()
    s.setup(with_expression=True)
    s.string(b"/a/", limit=40)
    find_step(s, F_PARSE, b"/\xff(/", raw=True)
    find_step(s, F_PARSE, b"/a/")
    find_step(s, F_MATCH, b"a\xc3", raw=True)
    seeds["malformed_utf8"] = s
    return seeds


# The replace program.
R_PARSE, R_APPLY, R_APPLY_TIMES = range(3)


def replace_step(s, op, text, times=None, missing=False, **string):
    s.rng(op, 0, 2)
    s.string(text, limit=40 if op == R_PARSE else 64, **string)
    if op == R_APPLY_TIMES:
        s.u8(0xF0 if missing else 0)
        s.u8(0)
        s.rng(times, -3, 12)


def replace_seeds():
    seeds = {}

    s = Seed()
    s.setup(with_expression=True)
    s.string(b"s/(\\w+)@(\\w+)/$2 at $1/g", limit=40)
    replace_step(s, R_APPLY, b"ann@home, bob@work")
    replace_step(s, R_APPLY_TIMES, b"a@b c@d e@f", times=2)
    replace_step(s, R_APPLY_TIMES, b"a@b", times=0)
    seeds["swap"] = s

    s = Seed()
    s.setup(policy=2, with_expression=False)
    s.string(b"", limit=40)
    replace_step(s, R_PARSE, "s/€/EUR/g".encode())
    replace_step(s, R_APPLY, "1€ 2€".encode(), cei=30)
    replace_step(s, R_APPLY, "3€".encode(), cei=29)
    replace_step(s, R_PARSE, "s/é/e/g".encode(), cei=29)
    replace_step(s, R_APPLY, "café".encode(), cei=29, fixed=True, maxlen=6)
    seeds["encodings"] = s

    s = Seed()
    s.setup(with_expression=True)
    s.string(b"s/a/bb/", limit=40)
    replace_step(s, R_APPLY_TIMES, b"aaaa", times=-1)
    replace_step(s, R_APPLY_TIMES, b"aaaa", times=3, missing=True)
    replace_step(s, R_APPLY_TIMES, b"aaaa", times=-2)
    replace_step(s, R_APPLY, b"aaaa", fixed=True, maxlen=5)
    seeds["times"] = s

    s = Seed()
    s.setup(with_expression=True)
    s.string(b"/not a substitution/", limit=40)
    seeds["not_substitution"] = s

    s = Seed()
    s.setup(with_expression=True, fail_nth=6)
    s.string(b"s/x/yy/g", limit=40)
    replace_step(s, R_APPLY, b"xxx", cei=121)
    seeds["failing_allocation"] = s

    s = Seed()
    s.setup(with_expression=True, fail_nth=6, other_task=True)
    s.string(b"s/x/yy/g", limit=40)
    replace_step(s, R_APPLY, b"xxx", cei=121)
    seeds["failing_allocation_other_task"] = s

    s = Seed()
    s.setup(with_expression=True, fail_engine=9)
    s.string(b"s/(.)/$1$1/g", limit=40)
    replace_step(s, R_APPLY, b"abc")
    seeds["failing_engine"] = s
    return seeds


# The assignment program.
A_CSTR, A_CSTR_CEI, A_NSTR, A_ASSIGN, A_TRANSCODE, A_BYTES, A_WIDE = range(7)


def assign_setup(s, strings, policy=0, fail_nth=None, other_task=False):
    s.setup(policy=policy, with_expression=False, fail_nth=fail_nth, fail_limit=60, other_task=other_task)
    s.rng(len(strings), 1, 4)
    for st in strings:
        s.string(limit=24, **st)


def assign_step(s, op, target, text=b"", cei=20, source=0, null=False, fixed_descriptor=False, named=False):
    s.rng(op, 0, 6)
    s.u8(target)
    s.u8((0x0F if null else 0) | (0x10 if fixed_descriptor else 0) | (0x20 if named else 0))
    s.rng(len(text), 0, 32)
    s.data(text)
    if op == A_ASSIGN:
        s.u8(source)
    elif op == A_TRANSCODE:
        s.u8(source)
        s.u8(0)
        s.encoding(cei)
    elif op == A_NSTR and named:
        s.encoding(cei)
    elif op == A_CSTR_CEI and named:
        s.u8(0)
        s.encoding(cei)
    elif op in (A_CSTR, A_BYTES):
        s.encoding(cei)


def assign_seeds():
    seeds = {}

    s = Seed()
    assign_setup(s, [dict(text="déjà".encode()), dict(cei=29, fixed=True, maxlen=6),
                     dict(cei=121, adaptive=True, maxlen=8), dict(cei=25, maxlen=10)])
    assign_step(s, A_ASSIGN, 1, source=0)
    assign_step(s, A_TRANSCODE, 2, source=0, cei=121)
    assign_step(s, A_TRANSCODE, 1, source=0, cei=30)
    assign_step(s, A_BYTES, 3, "日本語テキスト".encode(), cei=121)
    assign_step(s, A_WIDE, 0, "€ and ü".encode())
    seeds["between_encodings"] = s

    s = Seed()
    assign_setup(s, [dict(adaptive=True, fixed=True, maxlen=16), dict(cei=77, maxlen=12)], policy=1)
    assign_step(s, A_CSTR, 0, b"EBCDIC?", cei=77)
    assign_step(s, A_CSTR_CEI, 0, "naïve".encode(), cei=29, named=True)
    assign_step(s, A_CSTR_CEI, 1, b"as is", fixed_descriptor=True)
    assign_step(s, A_NSTR, 0, "wide €".encode(), cei=30, named=True)
    assign_step(s, A_NSTR, 1, "ω".encode())
    seeds["descriptors"] = s

    s = Seed()
    assign_setup(s, [dict(fixed=True, maxlen=9), dict(text=b"keep")])
    assign_step(s, A_BYTES, 0, b"", null=True)
    assign_step(s, A_WIDE, 1, b"", null=True)
    assign_step(s, A_TRANSCODE, 0, source=0, cei=30)
    assign_step(s, A_ASSIGN, 1, source=1)
    seeds["null_and_self"] = s

    s = Seed()
    assign_setup(s, [dict(cei=28, maxlen=20), dict(cei=122, fixed=True, maxlen=12)], policy=0, fail_nth=3)
    assign_step(s, A_BYTES, 0, "ASCII only: ü".encode(), cei=20)
    assign_step(s, A_BYTES, 1, "中文字符".encode(), cei=20)
    seeds["failing_allocation_and_unmappable"] = s

    s = Seed()
    assign_setup(s, [dict(cei=28, maxlen=20), dict(cei=122, fixed=True, maxlen=12)], policy=0, fail_nth=5,
                 other_task=True)
    assign_step(s, A_BYTES, 0, "ASCII only: ü".encode(), cei=20)
    assign_step(s, A_BYTES, 1, "中文字符".encode(), cei=20)
    seeds["failing_allocation_other_task"] = s
    return seeds


def write(corpus, name, seeds):
    folder = os.path.join(corpus, name)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        os.remove(os.path.join(folder, old))
    for label, seed in sorted(seeds.items()):
        data = seed.bytes()
        with open(os.path.join(folder, label), "wb") as f:
            f.write(data)
        print(f"{name}/{label}: {len(data)} bytes, {hashlib.sha1(data).hexdigest()[:12]}")


# The differential program.
E_ASSIGN, E_TRANSCODE, E_BYTES, E_WIDE, E_STRIP, E_CAT, E_CAT_VA, E_TO_CSTR, E_TO_NSTR, E_LIKE = range(10)
E_POOL = [" ", "a", "Z", "%", "_", "\u00e9", "\u00df", "\u00ff", "\u20ac", "\u0416", "\u03b1", "\u65e5", "\u672c",
          "\u30a2", "\ud55c", "\u3000", "\u2020", "\u2000", "\u00a0", "\ufffd", "\U0001f600", "\U00020000",
          "\U00010400", "\U0010fffd", "\u0178", "\u00a5", "\u4e00", "A"]


def encodings_text(s, text, limit=12):
    """A text as takeText reads it: each character from the pool, as ASCII, or as a code point."""
    s.rng(len(text), 0, limit)
    for c in text:
        if c in E_POOL:
            s.u8(E_POOL.index(c))
        elif 0x20 <= ord(c) < 0x7F:
            r = ord(c) - 0x20
            s.u8(r + 95 if r + 95 >= 128 else r + 190)
        else:
            s.u8(224)
            s.rng(ord(c), 0xA0, 0x10FFFF)


def encodings_step(s, op, first="", second="", a=20, b=20, target=20, maxlen=8, fixed=False, adaptive=False,
                   separator=False, raw=None):
    s.rng(op, 0, 9)
    s.encoding(a)
    s.encoding(b)
    s.encoding(target)
    s.u8((1 if fixed else 0) | (6 if adaptive else 0) | (8 if separator else 0) | (0x10 if raw and raw[1] is None else 0))
    s.rng(maxlen, 0, 40)
    if op == E_LIKE:
        s.rng(len(raw[0]), 0, 8)
        s.data(raw[0])
        if raw[1] is not None:
            s.rng(len(raw[1]), 0, 8)
            s.data(raw[1])
    else:
        encodings_text(s, first)
        encodings_text(s, second)


def encodings_seeds():
    seeds = {}
    grin, cjk = "\U0001f600", "\U00020000"

    s = Seed()
    encodings_step(s, E_WIDE, "a" + grin + "b", maxlen=12)
    encodings_step(s, E_BYTES, grin, a=25, maxlen=4)
    encodings_step(s, E_TRANSCODE, "a" + grin + "b", a=25, target=122, maxlen=8, fixed=True)
    encodings_step(s, E_ASSIGN, "a" + grin + "b", a=24, target=27, maxlen=8)
    encodings_step(s, E_STRIP, grin + "x", a=25, target=20, maxlen=4, fixed=True)
    seeds["supplementary"] = s

    s = Seed()
    encodings_step(s, E_CAT, "a" + cjk, "x", a=25, b=25, target=25, maxlen=4)
    encodings_step(s, E_CAT_VA, "a" + cjk, "x", a=20, b=25, target=25, maxlen=4, separator=True)
    encodings_step(s, E_CAT_VA, "\u00e9t\u00e9", "\u20ac", a=29, b=30, target=20, maxlen=20, adaptive=True,
                   separator=True)
    encodings_step(s, E_CAT, "\u65e5\u672c", "ab", a=121, b=120, target=122, maxlen=9, fixed=True)
    seeds["joins"] = s

    s = Seed()
    encodings_step(s, E_TO_CSTR, "\u20ac", a=20, target=20, maxlen=2)
    encodings_step(s, E_TO_CSTR, grin, a=25, target=25, maxlen=2, fixed=True)
    encodings_step(s, E_TO_NSTR, "a" + grin, a=25, maxlen=2)
    encodings_step(s, E_TO_CSTR, "a b", a=77, target=24, maxlen=5, fixed=True)
    seeds["descriptors"] = s

    s = Seed()
    encodings_step(s, E_LIKE, a=20, raw=(b"\xff", b"\xfe"))
    encodings_step(s, E_LIKE, a=25, raw=(b"\x00\xd8", b"\x00\xdc"))
    encodings_step(s, E_LIKE, a=120, raw=(b"\x81", None))
    seeds["like"] = s
    return seeds


def main():
    corpus = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    write(corpus, "find", find_seeds())
    write(corpus, "replace", replace_seeds())
    write(corpus, "assign", assign_seeds())
    write(corpus, "encodings", encodings_seeds())


if __name__ == "__main__":
    main()
