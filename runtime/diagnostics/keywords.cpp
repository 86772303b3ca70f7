/*
 * Holds the keyword table and answers questions about it by text or by token. A lookup by text
 * picks a bucket from the first unit, lowers a local copy of the text and scans the sorted bucket;
 * the three text functions share that search and differ in what they return from the entry found.
 * A lookup by token and the joined list walk all buckets in table order instead. The table is
 * constant, so the lookups share no changing state.
 */
#include "diagnostics/keywords.h"

#include "primitives/char_case.h"
#include "primitives/wide.h"
#include "zr/kernel.h"

namespace {

// Buckets "j", "q", "x", "y" and "z" hold only their end entry.
constexpr zrhxKeywordEntry kUnderscore[] = {
    {9, u"___kplist", 328},
    {5, u"_all_", 271},
    {10, u"_hostname_", 263},
    {5, u"_new_", 418},
    {8, u"_nranks_", 264},
    {14, u"_nrankthreads_", 265},
    {10, u"_nthreads_", 266},
    {6, u"_null_", 348},
    {8, u"_rankid_", 267},
    {14, u"_rankthreadid_", 268},
    {3, u"_rc", 429},
    {8, u"_rowset_", 374},
    {11, u"_temporary_", 401},
    {10, u"_threadid_", 269},
    {0, u"", 0},
};
// The entry of length 0 ends every scan, so it must stay last. A new word goes in at its sorted
// place with its exact length: the search compares just entries of equal length and gives up at
// the first greater one, so a misplaced word may never be found.
constexpr zrhxKeywordEntry kBucketA[] = {
    {5, u"abort", 270},
    {3, u"and", 272},
    {2, u"as", 273},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketB[] = {
    {6, u"bigint", 274},
    {6, u"binary", 275},
    {2, u"by", 276},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketC[] = {
    {4, u"call", 277},
    {7, u"catalog", 278},
    {3, u"cei", 279},
    {4, u"char", 280},
    {9, u"character", 281},
    {6, u"commit", 282},
    {8, u"continue", 284},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketD[] = {
    {4, u"data", 285},
    {4, u"date", 286},
    {3, u"dcl", 287},
    {7, u"decimal", 288},
    {7, u"declare", 289},
    {6, u"delete", 290},
    {10, u"descending", 291},
    {3, u"dim", 292},
    {2, u"do", 293},
    {6, u"double", 294},
    {4, u"drop", 295},
    {0, u"", 0},
};
// The order follows the text and not the token: "endstage" (300) stands after "endpackage" (302).
constexpr zrhxKeywordEntry kBucketE[] = {
    {4, u"elif", 297},
    {4, u"else", 298},
    {3, u"end", 299},
    {7, u"enddata", 301},
    {10, u"endpackage", 302},
    {8, u"endstage", 300},
    {8, u"endtable", 303},
    {9, u"endthread", 304},
    {2, u"eq", 305},
    {5, u"error", 306},
    {6, u"escape", 307},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketF[] = {
    {5, u"float", 309},
    {6, u"format", 310},
    {7, u"forward", 311},
    {4, u"from", 312},
    {8, u"function", 313},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketG[] = {
    {2, u"ge", 314},
    {4, u"goto", 315},
    {2, u"gt", 316},
    {0, u"", 0},
};
// Two spellings share token 296. A lookup by text returns the spelling that was asked for, while a
// lookup by token gives "hx3_options", which stands first.
constexpr zrhxKeywordEntry kBucketH[] = {
    {6, u"having", 317},
    {11, u"hx3_options", 296},
    {12, u"hxtp_options", 296},
    {0, u"", 0},
};
// "in_out" comes before "indsname" because "_" (0x5F) sorts below "d" (0x64). "int" and "integer"
// share token 325.
constexpr zrhxKeywordEntry kBucketI[] = {
    {8, u"identity", 318},
    {2, u"if", 319},
    {2, u"in", 320},
    {6, u"in_out", 326},
    {8, u"indsname", 321},
    {7, u"indsnum", 322},
    {8, u"informat", 323},
    {5, u"input", 324},
    {3, u"int", 325},
    {7, u"integer", 325},
    {0, u"", 0},
};
// An empty bucket still takes its place in the table, so that the later letters keep their index
// and a scan for "j" ends at once.
constexpr zrhxKeywordEntry kBucketJ[] = {
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketK[] = {
    {4, u"keep", 327},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketL[] = {
    {5, u"label", 329},
    {2, u"le", 330},
    {5, u"leave", 331},
    {4, u"like", 332},
    {4, u"list", 333},
    {2, u"lt", 334},
    {3, u"lyx", 351},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketM[] = {
    {5, u"merge", 336},
    {6, u"method", 337},
    {7, u"missing", 339},
    {6, u"modify", 340},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketN[] = {
    {8, u"national", 341},
    {5, u"nchar", 342},
    {2, u"ne", 343},
    {2, u"ng", 344},
    {2, u"nl", 345},
    {3, u"not", 346},
    {4, u"null", 347},
    {7, u"numeric", 349},
    {8, u"nvarchar", 350},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketO[] = {
    {2, u"of", 352},
    {2, u"or", 353},
    {5, u"order", 354},
    {5, u"other", 355},
    {9, u"otherwise", 356},
    {6, u"output", 357},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketP[] = {
    {7, u"package", 358},
    {9, u"partition", 359},
    {9, u"precision", 361},
    {7, u"private", 362},
    {7, u"program", 363},
    {3, u"put", 364},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketQ[] = {
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketR[] = {
    {4, u"real", 365},
    {6, u"remove", 366},
    {6, u"rename", 367},
    {7, u"replace", 368},
    {7, u"require", 369},
    {6, u"retain", 370},
    {6, u"return", 371},
    {7, u"returns", 372},
    {8, u"rollback", 373},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketS[] = {
    {6, u"select", 375},
    {3, u"set", 376},
    {8, u"smallint", 377},
    {6, u"sqlsub", 378},
    {5, u"stage", 308},
    {4, u"stop", 379},
    {6, u"stored", 380},
    {6, u"substr", 420},
    {6, u"system", 403},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketT[] = {
    {5, u"t_udf", 428},
    {5, u"table", 381},
    {4, u"then", 382},
    {4, u"this", 402},
    {6, u"thread", 383},
    {7, u"threads", 384},
    {4, u"time", 385},
    {9, u"timestamp", 386},
    {7, u"tinyint", 387},
    {2, u"to", 388},
    {11, u"transaction", 389},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketU[] = {
    {5, u"until", 391},
    {6, u"update", 392},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketV[] = {
    {8, u"vararray", 393},
    {9, u"varbinary", 394},
    {7, u"varchar", 395},
    {7, u"varlist", 396},
    {7, u"varying", 397},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketW[] = {
    {4, u"when", 398},
    {5, u"where", 399},
    {5, u"while", 400},
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketX[] = {
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketY[] = {
    {0, u"", 0},
};
constexpr zrhxKeywordEntry kBucketZ[] = {
    {0, u"", 0},
};

}  // namespace

extern "C" {

// The position of a bucket here must match the position of its first unit in kBucketUnits. The
// table holds addresses of constant arrays, so it is ready before any constructor of a static
// object runs.
const zrhxKeywordEntry* const zrhxKeywordTable[ZRHX_KEYWORD_BUCKETS] = {
    kUnderscore, kBucketA, kBucketB, kBucketC, kBucketD, kBucketE,
    kBucketF, kBucketG, kBucketH, kBucketI, kBucketJ, kBucketK,
    kBucketL, kBucketM, kBucketN, kBucketO, kBucketP, kBucketQ,
    kBucketR, kBucketS, kBucketT, kBucketU, kBucketV, kBucketW,
    kBucketX, kBucketY, kBucketZ,
};

}  // extern "C"

namespace {

// The first unit of a keyword chooses its bucket by its place in this text.
constexpr char16_t kBucketUnits[] = u"_abcdefghijklmnopqrstuvwxyz";
// The array size counts the terminator, hence the - 1: "_" and 26 letters make 27.
static_assert(sizeof(kBucketUnits) / sizeof(char16_t) - 1 == ZRHX_KEYWORD_BUCKETS);

// Reported for null arguments as well as for a failed allocation.
constexpr uint32_t kStatusNoMemory = 0x803FC002;

// Takes both cases because it sees the caller's text before it is lowered.
bool isKeywordStart(char16_t unit) {
    return unit == u'_' || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// The table's entry of the keyword, or null.
const zrhxKeywordEntry* findKeyword(const char16_t* text, int32_t length) {
    // The longest accepted text has 19 units, which leaves one unit of the work buffer for the
    // zero.
    if (!text || length < 0 || length >= ZRHX_KEYWORD_TEXT_UNITS) return nullptr;
    // Every keyword begins with an ASCII letter or "_". The first unit is
    // tested before any case mapping: a unit that the host lowers to an
    // ASCII letter (U+212A to "k", U+0130 to "i") begins no keyword.
    if (length == 0 || !isKeywordStart(text[0])) return nullptr;
    char16_t work[ZRHX_KEYWORD_TEXT_UNITS];
    // The lowering works in place, so it gets a copy and the caller's text stays as it was.
    for (int32_t i = 0; i < length; ++i) work[i] = text[i];
    work[length] = 0;
    zrWLower(work, length);
    // The index found is the bucket number: "_" gives 0 and "d" gives 4, which is kBucketD.
    const int64_t bucket = zrWFind(kBucketUnits, ZRHX_KEYWORD_BUCKETS, work[0]);
    if (bucket < 0) return nullptr;
    for (const zrhxKeywordEntry* entry = zrhxKeywordTable[bucket]; entry->length != 0; ++entry) {
        // Equal lengths are required first, so "in" cannot match the start of "int". For "dbms"
        // the scan compares "data" and "date", skips words of other lengths and stops at "drop",
        // the first greater word of four units.
        if (entry->length != length) continue;
        const int32_t order = zrWCompare(work, entry->text, length);
        if (order == 0) return entry;
        if (order < 0) return nullptr;  // every later entry of this length is greater
    }
    return nullptr;
}

}  // namespace

extern "C" {

// 0 can stand for "no keyword" because no word in the table has that token.
int32_t zrhxKeywordToken(const char16_t* text, int32_t length) {
    const zrhxKeywordEntry* entry = findKeyword(text, length);
    return entry ? entry->token : 0;
}

int32_t zrhxNameIsKeyword(const char16_t* text, int32_t length) {
    const zrhxKeywordEntry* entry = findKeyword(text, length);
    return entry && entry->token != 0 ? 1 : 0;
}

// The result points into the constant table and not into the caller's text, so it stays valid and
// must not be freed: "SELECT" gives the table's "select".
const char16_t* zrhxKeywordText(const char16_t* text, int32_t length) {
    const zrhxKeywordEntry* entry = findKeyword(text, length);
    return entry ? entry->text : nullptr;
}

// Scans the whole table, since the buckets are not sorted by token. Token 325 gives "int", not
// "integer". Token 0 gives null, because each scan stops at the end entry before its token is
// compared.
const char16_t* zrhxTokenKeyword(int32_t token) {
    for (const zrhxKeywordEntry* bucket : zrhxKeywordTable)
        for (const zrhxKeywordEntry* entry = bucket; entry->length != 0; ++entry)
            if (entry->token == token) return entry->text;
    return nullptr;
}

uint32_t zrhxKeywordList(char16_t** text, uint64_t* length, zrPool* pool) {
    if (text) *text = nullptr;
    if (length) *length = 0;
    if (!text || !length || !pool) return kStatusNoMemory;

    // First pass: sizes the block with one extra unit for each word. The first word has no comma
    // before it, so one unit stays unused and the length returned is one less than this sum.
    uint64_t units = 0;
    for (const zrhxKeywordEntry* bucket : zrhxKeywordTable)
        for (const zrhxKeywordEntry* entry = bucket; entry->length != 0; ++entry)
            units += static_cast<uint64_t>(entry->length) + 1;
    auto* list = static_cast<char16_t*>(zrPoolAlloc(pool, units * sizeof(char16_t), 0));
    if (!list) return kStatusNoMemory;

    // Second pass: must visit the same entries as the first, or the text would not fit the block.
    // The out arguments are set after it, so a failed allocation leaves them cleared.
    uint64_t written = 0;
    for (const zrhxKeywordEntry* bucket : zrhxKeywordTable) {
        for (const zrhxKeywordEntry* entry = bucket; entry->length != 0; ++entry) {
            // The comma goes before each word but the first, so the list starts "___kplist,_all_"
            // and has none at its end.
            if (written != 0) list[written++] = u',';
            for (int32_t i = 0; i < entry->length; ++i) list[written++] = entry->text[i];
        }
    }
    *text = list;
    *length = written;
    return 0;
}

}  // extern "C"
