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


# The string operations program.
S_OPS = ["validate", "change_cei", "set_missing", "assign_double", "assign_int64", "assign_date", "to_double",
         "to_int64", "assign", "transcode", "cat", "cat_strip", "repeat", "reserve", "blank_pad", "truncate",
         "max_bytes_per_char", "normalize", "byte_estimate", "assign_bytes", "assign_wide", "to_bytes", "to_wide",
         "num_chars", "trim_len", "trim_num_chars", "substr", "replace_substr", "compare", "like", "equal", "strip",
         "justify", "justify_in_place", "lower", "upper", "reverse", "stream_begin", "stream_append", "stream_end",
         "leftover"]
# The operations a record whose fields disagree is handed to.
L_VALIDATE, L_NORMALIZE, L_TRUNCATE, L_BLANK_PAD, L_SET_MISSING = range(5)
# How a leftover step sets curlen: a small odd value, past the value, past
# the buffer, past the declared length (each plus n units).
C_ODD, C_PAST_VALUE, C_PAST_BUFFER, C_PAST_DECLARED = range(4)


def strings_setup(s, strings, policy=0, fail_nth=None, other_task=False):
    s.setup(policy=policy, with_expression=False, fail_nth=fail_nth, fail_limit=60, other_task=other_task)
    s.rng(len(strings), 1, 4)
    for st in strings:
        s.string(limit=24, **st)


def strings_step(s, op, target=0, a=0, b=0, n1=0, n2=0, flags=0, cei=20, text=b""):
    s.rng(S_OPS.index(op), 0, len(S_OPS) - 1)
    for v in (target, a, b, n1, n2, flags):
        s.u8(v)
    s.encoding(cei)
    s.rng(len(text), 0, 24)
    s.data(text)


def leftover_step(s, target, first, second, curlen=C_PAST_BUFFER, units=0, less_buffer=False, declared=None,
                  toggle_kind=False, toggle_ansi=False):
    """A record made to disagree, then handed to `first` and `second`."""
    flags = (first << 5) | (1 if less_buffer else 0) | (2 if declared is not None else 0)
    flags |= (4 if toggle_kind else 0) | (8 if toggle_ansi else 0)
    # n2 names the second operation (n2 % 5) and the declared length in
    # units past the value ((n2 >> 3) % 24).
    n2 = next(v for v in range(256) if v % 5 == second and (declared is None or (v >> 3) % 24 == declared))
    strings_step(s, "leftover", target=target, n1=(curlen << 6) | units, n2=n2, flags=flags)


def strings_seeds():
    seeds = {}

    # A UTF-8 and an EUC-JP VARCHAR of 40 bytes holding 10 and 14 bytes in
    # buffers of 20 and 28, with curlen set 10 units past the buffer.
    s = Seed()
    strings_setup(s, [dict(text=b"abcdefghij", maxlen=40), dict(text="日本語テキスト".encode(), cei=121, maxlen=40),
                      dict(text="ab".encode(), cei=121, fixed=True, maxlen=12)])
    leftover_step(s, 0, L_NORMALIZE, L_TRUNCATE, C_PAST_BUFFER, 10)
    leftover_step(s, 1, L_TRUNCATE, L_VALIDATE, C_PAST_BUFFER, 10)
    leftover_step(s, 1, L_NORMALIZE, L_BLANK_PAD, C_PAST_DECLARED, 3)
    leftover_step(s, 2, L_TRUNCATE, L_SET_MISSING, C_ODD, 2)
    leftover_step(s, 2, L_BLANK_PAD, L_VALIDATE, C_PAST_VALUE, 5, toggle_ansi=True)
    leftover_step(s, 0, L_VALIDATE, L_NORMALIZE, C_ODD, 0, less_buffer=True, toggle_kind=True)
    seeds["disagreeing_records"] = s

    s = Seed()
    strings_setup(s, [dict(text=b"Hello World", cei=29), dict(text=b"ab", fixed=True, maxlen=16),
                      dict(text="x€y".encode(), cei=25, maxlen=40), dict(text=b"  12 ", adaptive=True)])
    for op, target, a, b, n1, n2, flags, cei, text in [
            ("num_chars", 0, 0, 0, 0, 0, 0, 20, b""), ("to_bytes", 2, 0, 0, 1, 0, 0, 20, b""),
            ("to_wide", 2, 0, 0, 1, 0, 0, 20, b""), ("compare", 0, 2, 0, 0, 0, 1, 20, b""),
            ("like", 0, 3, 1, 0, 0, 0x10, 20, b""), ("equal", 1, 2, 0, 0, 0, 0, 20, b""),
            ("cat", 1, 0, 2, 0, 0, 0, 20, b""), ("cat_strip", 3, 0, 3, 0, 0, 0, 20, b""),
            ("repeat", 2, 1, 0, 3, 0, 0, 20, b""), ("substr", 1, 0, 0, 2, 4, 0, 20, b""),
            ("replace_substr", 2, 1, 0, 2, 1, 0, 20, b""), ("strip", 1, 3, 0, 3, 0, 0, 20, b""),
            ("justify", 0, 3, 0, 1, 0, 0, 20, b""), ("justify_in_place", 3, 0, 0, 2, 0, 0, 20, b""),
            ("lower", 0, 0, 0, 0, 0, 0, 20, b""), ("upper", 2, 0, 0, 0, 0, 0, 20, b""),
            ("reverse", 1, 2, 0, 0, 0, 0, 20, b""), ("to_int64", 3, 0, 0, 0, 0, 0, 20, b""),
            ("to_double", 3, 0, 0, 0, 0, 0, 20, b""), ("assign_double", 1, 0, 0, 3, 2, 0, 20, b""),
            ("assign_int64", 0, 0, 0, 7, 40, 0, 20, b""), ("assign_date", 2, 0, 0, 50, 5, 9, 20, b""),
            ("trim_len", 1, 0, 0, 0, 0, 0, 20, b""), ("trim_num_chars", 1, 0, 0, 0, 0, 0, 20, b""),
            ("byte_estimate", 2, 0, 0, 0, 0, 0, 121, b""), ("max_bytes_per_char", 2, 0, 0, 0, 0, 0, 20, b""),
            ("change_cei", 3, 0, 0, 0, 0, 0, 121, b""), ("transcode", 3, 0, 0, 0, 0, 0, 30, b""),
            ("assign", 0, 2, 0, 0, 0, 0, 20, b""), ("assign_bytes", 2, 0, 0, 0, 0, 0, 121, "日本".encode()),
            ("assign_wide", 1, 0, 0, 0, 0, 0, 20, "ü€".encode()), ("reserve", 0, 0, 0, 30, 0, 0x10, 20, b""),
            ("blank_pad", 1, 0, 0, 0, 0, 0, 20, b""), ("truncate", 2, 0, 0, 0, 0, 0, 20, b""),
            ("normalize", 1, 0, 0, 0, 0, 0, 20, b""), ("set_missing", 1, 0, 0, 0, 0, 0, 20, b""),
            ("validate", 0, 0, 0, 0, 0, 0, 20, b"")]:
        strings_step(s, op, target, a, b, n1, n2, flags, cei, text)
    seeds["every_slot"] = s

    # Reading a value out and copying it while its stream is open.
    s = Seed()
    strings_setup(s, [dict(text=b"", cei=29, maxlen=16), dict(text=b"")], policy=1)
    strings_step(s, "stream_begin", 0)
    strings_step(s, "stream_append", 0, cei=29, text=b"ab")
    strings_step(s, "to_bytes", 0, n1=1)
    strings_step(s, "num_chars", 0)
    strings_step(s, "compare", 1, a=0)
    strings_step(s, "assign", 1, a=0)
    strings_step(s, "stream_append", 0, cei=20, text="cd€".encode())
    strings_step(s, "stream_end", 0)
    seeds["stream"] = s

    # A replacement that takes more units in UTF-16 than it has characters.
    s = Seed()
    strings_setup(s, [dict(text=b"abcd", cei=25, maxlen=16), dict(text=b"abcd", cei=25, fixed=True, maxlen=16),
                      dict(text="😀".encode())])
    strings_step(s, "replace_substr", 0, a=2, n1=2, n2=1)
    strings_step(s, "replace_substr", 1, a=2, n1=2, n2=2)
    strings_step(s, "replace_substr", 0, a=2, n1=1, n2=244)
    seeds["replace_wider"] = s

    s = Seed()
    strings_setup(s, [dict(text="zähler".encode(), cei=29, maxlen=20), dict(text=b"x", cei=122, fixed=True,
                                                                              maxlen=12)],
                  fail_nth=4, other_task=True)
    strings_step(s, "cat", 1, a=0, b=1)
    strings_step(s, "repeat", 0, a=0, n1=4)
    strings_step(s, "assign_bytes", 1, cei=20, text="中文字符".encode())
    leftover_step(s, 1, L_NORMALIZE, L_SET_MISSING, C_PAST_DECLARED, 4, declared=16)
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
    write(corpus, "strings", strings_seeds())


if __name__ == "__main__":
    main()
