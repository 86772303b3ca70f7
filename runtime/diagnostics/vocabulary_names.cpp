// The name tables hold the full enumerator names; the functions that drop a
// prefix return the text after it.
#include "diagnostics/vocabulary_names.h"

#include <array>
#include <bit>
#include <string_view>

#include "hx3/program.h"
#include "hx3/vocabulary.h"

namespace {

template <size_t N>
constexpr size_t prefixLength(const char16_t (&)[N]) {
    // The array size includes the terminator: u"ZRHX_Type" has 10 units, so the prefix length is
    // 9.
    return N - 1;
}

// The text after a prefix that every name of the table starts with.
template <size_t Count>
constexpr bool allStartWith(const std::array<const char16_t*, Count>& names,
                            std::u16string_view prefix) {
    // Null entries are passed over, since a table may have holes. A name that is shorter than the
    // prefix fails the comparison as well.
    for (const char16_t* name : names)
        if (name && std::u16string_view(name).substr(0, prefix.size()) != prefix) return false;
    return true;
}

// The check below lets zrhxTypeEnumName skip the prefix by plain pointer arithmetic, without
// comparing at run time.
constexpr char16_t kTypePrefix[] = u"ZRHX_Type";
// Indexed by type code, so the order must follow the codes: entry 5 yields "Dec". Every code below
// ZRHX_TYPE_COUNT needs its name here, because zrhxTypeEnumName adds the prefix length without
// testing for null.
constexpr std::array<const char16_t*, ZRHX_TYPE_COUNT> kTypeNames = {
    u"ZRHX_TypeInvalid",    u"ZRHX_TypeTinyInt",   u"ZRHX_TypeSmallInt",  u"ZRHX_TypeInt",
    u"ZRHX_TypeBigInt",     u"ZRHX_TypeDec",       u"ZRHX_TypeNum",       u"ZRHX_TypeReal",
    u"ZRHX_TypeDouble",     u"ZRHX_TypeHX3String", u"ZRHX_TypeCharString", u"ZRHX_TypeString",
    u"ZRHX_TypeNone",       u"ZRHX_TypeObj",       u"ZRHX_TypeCatalog",   u"ZRHX_TypeSchema",
    u"ZRHX_TypeTable",      u"ZRHX_TypeFunc",      u"ZRHX_TypeTypeInfo",  u"ZRHX_TypeNull",
    u"ZRHX_TypeFormat",     u"ZRHX_TypeThread",    u"ZRHX_TypeStage",     u"ZRHX_TypeDate",
    u"ZRHX_TypeTime",       u"ZRHX_TypeTimeStamp", u"ZRHX_TypeInd8",      u"ZRHX_TypeIndLen",
    u"ZRHX_TypeIdentity",   u"ZRHX_TypeBinary",    u"ZRHX_TypeScoreData", u"ZRHX_TypePackage",
    u"ZRHX_TypeGCB",        u"ZRHX_TypeVarinfo",   u"ZRHX_TypeAny",
};
static_assert(allStartWith(kTypeNames, kTypePrefix));

constexpr char16_t kSymPrefix[] = u"ZRHX_Sym";
// The symbol kinds do not index the table directly; this first kind is subtracted to get the
// position.
constexpr uint64_t kFirstSymKind = ZRHX_SymVar;
// The null entry holds the place of a kind value without a name. Removing it would shift the six
// names after it... the names behind it to the wrong kinds.
constexpr std::array<const char16_t*, 15> kSymNames = {
    u"ZRHX_SymVar",     u"ZRHX_SymLiteral",        u"ZRHX_SymMethod", u"ZRHX_SymClass",
    u"ZRHX_SymTemp",    u"ZRHX_SymArr",            u"ZRHX_SymPointer", u"ZRHX_SymPointerPointer",
    u"ZRHX_SymThread",  nullptr,                   u"ZRHX_SymParmInd", u"ZRHX_SymParm",
    u"ZRHX_SymParmArr", u"ZRHX_SymThreadParm",     u"ZRHX_SymArrInd",
};
static_assert(allStartWith(kSymNames, kSymPrefix));
// Ties the table's last entry to the last kind, so adding or dropping an entry without changing
// the enumeration stops the build. Two swapped names in between would not be noticed.
static_assert(kFirstSymKind + kSymNames.size() - 1 == ZRHX_SymArrInd);

// Shorter than the common start of the names on purpose of the result: "ZRHX_VARMOVE_DATA8" is
// returned as "MOVE_DATA8", in line with the fallback "MOVE_BADVALUE".
constexpr char16_t kVarMovePrefix[] = u"ZRHX_VAR";
// The four groups start at 0, 256, 512 and 768.
constexpr std::array<const char16_t*, 13> kMoveData = {
    u"ZRHX_VARMOVE_DATA8",         u"ZRHX_VARMOVE_DATA16",        u"ZRHX_VARMOVE_DATA32",
    u"ZRHX_VARMOVE_DATA64",        u"ZRHX_VARMOVE_DATA64_QELDBL", u"ZRHX_VARMOVE_DATAN",
    u"ZRHX_VARMOVE_DECIMAL",       u"ZRHX_VARMOVE_HX3STR_MAXLEN", u"ZRHX_VARMOVE_HX3STR_CURLEN",
    u"ZRHX_VARMOVE_CHAR_N",        u"ZRHX_VARMOVE_NCHAR_N",       u"ZRHX_VARMOVE_VARCHAR_N",
    u"ZRHX_VARMOVE_NVARCHAR_N",
};
// Codes 256 to 263; the position in the table is the low byte of the code.
constexpr std::array<const char16_t*, 8> kMoveInd = {
    u"ZRHX_VARMOVE_IND8",          u"ZRHX_VARMOVE_IND64",
    u"ZRHX_VARMOVE_IND64_C2B",     u"ZRHX_VARMOVE_IND8_DIFFSZ",
    u"ZRHX_VARMOVE_IND64_DIFFSZ",  u"ZRHX_VARMOVE_IND64_C2B_DIFFSZ",
    u"ZRHX_VARMOVE_IND_DECIMAL",   u"ZRHX_VARMOVE_IND_DECIMAL_DIFFSZ",
};
constexpr std::array<const char16_t*, 7> kMoveNbData = {
    u"ZRHX_VARMOVE_NB_DATA8",  u"ZRHX_VARMOVE_NB_DATA16",          u"ZRHX_VARMOVE_NB_DATA32",
    u"ZRHX_VARMOVE_NB_DATA64", u"ZRHX_VARMOVE_NB_DATA64_QELDBL",   u"ZRHX_VARMOVE_NB_DATA64_IND_QELDBL",
    u"ZRHX_VARMOVE_NB_DATAN",
};
constexpr std::array<const char16_t*, 2> kMoveNbInd = {
    u"ZRHX_VARMOVE_NB_IND8",
    u"ZRHX_VARMOVE_NB_IND8_DIFFSZ",
};
// All four groups share one prefix length in zrhxVarMoveName, so each of them has to pass the
// check.
static_assert(allStartWith(kMoveData, kVarMovePrefix) && allStartWith(kMoveInd, kVarMovePrefix) &&
              allStartWith(kMoveNbData, kVarMovePrefix) && allStartWith(kMoveNbInd, kVarMovePrefix));

constexpr char16_t kTableTypePrefix[] = u"ZRHX_TableType_";

// Flag names by bit number.
using BitNames = std::array<const char16_t*, 64>;

// Names are placed by position, so the null entries keep later names on their bits: HAS_ELIF is
// entry 4 and answers to 0x10. Entries after the last name are null too, which means that the bit
// has no name.
constexpr BitNames kStmtFlagNames = {
    u"VISITED", u"MARKED", nullptr, nullptr, u"HAS_ELIF", u"TRACE", u"DEBUG", u"GENERATED",
    u"SUBSET_IF", u"NOCODE", u"DOWRAP",
};

constexpr BitNames kExprFlagNames = {
    u"VISITED",    u"MARKED",    nullptr,      nullptr,       u"INDSET",    u"USETEMP",
    u"TEMPVALID",  u"NAME",      u"TEMP",      u"NOCONVERT",  u"INDPARM",   u"CONVERT",
    u"FMT_COLON",  u"FMT_DELIM", u"FMT_BINOUT", nullptr,      u"NOSEMI",    u"ARRAY",
    u"NOTNULL",    u"RES_UNK",
};

// DROP stands at bits 4 and 16, so the printed name alone does not tell which of them was set.
// Names from INDNOTBOUND on belong to bits 32 and up, so a mask must be kept in 64 bits to reach
// them.
constexpr BitNames kSymFlagNames = {
    u"DECLARED",    u"INBOUND",    u"IMPLDEF",    u"GLOBAL",      u"DROP",      u"KEEP",
    u"LVAL",        u"REFD",       u"ESA",        u"VARYING",     u"CONS",      u"SETOFFSET",
    u"PACKAGE",     u"NATIVEBIND", u"BOUND",      u"BYVAR",       u"DROP",      u"RETIND",
    nullptr,        u"IDENTITY",   u"RETAIN",     u"IRETAIN",     u"STRRES",    u"INPARM",
    u"OUTPARM",     u"CHARSET",    u"INEQ",       u"BYREF",       u"RETPTR",    u"VARINFO",
    u"BIND",        u"METHRET",    u"INDNOTBOUND", u"CIDSLENDIF", u"SBCS",      u"NATIONAL",
    u"PSEUDOLIT",   u"PRIVATE",    u"SRCLGTVARL", u"BYMAYFAIL",
};

constexpr BitNames kArrFlagNames = {u"ALIAS", u"NOBNDS", u"DIMBNDS", u"EXPANDED"};

// Each of these checks pins one name to the bit of its constant. An entry inserted or lost before
// a pinned name stops the build, while a swap between two pinned names does not.
static_assert(std::u16string_view(kSymFlagNames[std::countr_zero(ZRHX_SYM_CONS)]) == u"CONS");
static_assert(std::u16string_view(kSymFlagNames[std::countr_zero(ZRHX_SYM_PSEUDOLIT)]) ==
              u"PSEUDOLIT");
static_assert(std::u16string_view(kSymFlagNames[std::countr_zero(ZRHX_SYM_BYMAYFAIL)]) ==
              u"BYMAYFAIL");
static_assert(std::u16string_view(kExprFlagNames[std::countr_zero(ZRHX_EXPR_RES_UNK)]) ==
              u"RES_UNK");
static_assert(std::u16string_view(kStmtFlagNames[std::countr_zero(ZRHX_STMT_DOWRAP)]) ==
              u"DOWRAP");

// Program options and states, by bit number (byte * 8 + bit).
constexpr std::array<const char16_t*, 64> kOptionNames = {
    u"ANSIMODE",      u"ASTER",      u"CDUMP",         u"CSOURCE",       u"DB2",
    u"HX1_TO_C",      u"HXL_CODE",   u"QM",
    u"FORCEDQELMODE", u"INDB2STAGE", u"INDB_NLS",      u"INDBHX3",       u"INDBSQL",
    u"INDBWINDOWING", u"INDBTAB",    u"IPON",
    u"IPPAR",         u"IPPASSTHRU", u"KEEPMODEL",     u"KORA",          u"KORA_SETUP",
    u"LOADZRX",       u"MACRO",      u"NEO",
    u"NETEZZA",       u"NOCOMP",     u"NONATIVEBIND",  u"NOPERSIST",     u"NOSTORE",
    u"OPTFULL",       u"OPTNORM",    u"PACKAGE",
    u"PARALLEL",      u"PG",         u"PKGARGS",       u"RF",            u"SCTHR",
    u"STANDALONE",    u"STRICT",     u"SWI",
    u"TABLE_NOMSG",   u"TERA",       u"TERAMULTI",     u"TERATABLE",     u"TEST",
    u"ZRGDASM",       u"ZRGMAC",     u"ZRGOPT",
    u"TRACE",         u"TYPEWARN",   u"USERFORMATS",   u"VALIDATE_ONLY", nullptr,
    u"WINDOWS",       u"XMLDUMP",    u"DBZ_IGNORE",
    nullptr,          u"NOVALIDATE", nullptr,          nullptr,          nullptr,
    nullptr,          nullptr,       nullptr,
};
// The checks pin the first entry and entry 55, which is bit 7 of byte 6 and so the mask 0x80.
// Together they confirm the byte * 8 + bit numbering and that no entry was lost between them.
static_assert(std::u16string_view(kOptionNames[0]) == u"ANSIMODE" && ZRHX_OPT0_ANSIMODE == 0x01);
static_assert(std::u16string_view(kOptionNames[6 * 8 + 7]) == u"DBZ_IGNORE" &&
              ZRHX_OPT6_DBZ_IGNORE == 0x80);

// Four bytes of eight bits: PRINTIND is entry 21, that is byte 2, bit 5.
constexpr std::array<const char16_t*, 32> kStateNames = {
    u"ALLOW_INOUT", u"DATAERR",     u"DROP",        u"HX3_SOURCE",  u"GLOBALDEC",
    u"GRETAIN",     u"HAVE_STRING", u"HTBL_FIXED",
    u"INTERR",      u"JUSTECHOTHD", u"KEEP",        u"NATIVEBIND",  u"NOCODEGEN",
    u"NOFLAGS",     u"NOLINEBREAK", u"NONDETERM",
    u"NOSYNERR",    u"ONELEVELNM",  u"OUTPUTSTMT",  u"PARSE_KEEP",  nullptr,
    u"PRINTIND",    u"PUNK_OPT",    u"RETAIN",
    u"SEMERR",      u"STRARR_INIT", u"SYNERR",      u"TUDF_FOUND",  u"UDF_WRAPPER",
    u"UFMT",        nullptr,        nullptr,
};

const char16_t* singleBitName(const BitNames& names, uint64_t bit) {
    // Zero must be turned away as well as a mix of bits, since its count of trailing zeros is 64,
    // one past the table's end. A valid mask such as 0x400 gives position 10, which in the symbol
    // table is CONS.
    if (!std::has_single_bit(bit)) return nullptr;
    return names[static_cast<size_t>(std::countr_zero(bit))];
}

}  // namespace

extern "C" {

const char16_t* zrhxTypeEnumName(uint64_t type) {
    // The code is unsigned, so one comparison covers both ends: a negative value converted by the
    // caller becomes very large and ends here.
    if (type >= kTypeNames.size()) return u"Type_BADVALUE";
    return kTypeNames[type] + prefixLength(kTypePrefix);
}

const char16_t* zrhxSymKindName(uint64_t kind) {
    // The order of the tests matters: the table is read only after both range tests have passed. A
    // hole in the table is answered like a kind out of range.
    if (kind < kFirstSymKind || kind - kFirstSymKind >= kSymNames.size() ||
        !kSymNames[kind - kFirstSymKind])
        return u"Kind_BADVALUE";
    return kSymNames[kind - kFirstSymKind] + prefixLength(kSymPrefix);
}

const char16_t* zrhxColumnTypeName(uint32_t code) {
    // The code arrives unsigned and is turned back to signed, so that a negative code can match
    // its constant. These names are returned whole, with their prefix.
    switch (static_cast<int32_t>(code)) {
    case ZRRK_FDNUM: return u"ZRRK_FDNUM";
    case ZRRK_WLONGVARCHAR: return u"ZRRK_WLONGVARCHAR";
    case ZRRK_WVARCHAR: return u"ZRRK_WVARCHAR";
    case ZRRK_WCHAR: return u"ZRRK_WCHAR";
    case ZRRK_TINYINT: return u"ZRRK_TINYINT";
    case ZRRK_BIGINT: return u"ZRRK_BIGINT";
    case ZRRK_VARBINARY: return u"ZRRK_VARBINARY";
    case ZRRK_BINARY: return u"ZRRK_BINARY";
    case ZRRK_LONGVARCHAR: return u"ZRRK_LONGVARCHAR";
    case ZRRK_TYPE_NULL: return u"ZRRK_TYPE_NULL";
    case ZRRK_CHAR: return u"ZRRK_CHAR";
    case ZRRK_NUMERIC: return u"ZRRK_NUMERIC";
    case ZRRK_DECIMAL: return u"ZRRK_DECIMAL";
    case ZRRK_INTEGER: return u"ZRRK_INTEGER";
    case ZRRK_SMALLINT: return u"ZRRK_SMALLINT";
    case ZRRK_FLOAT: return u"ZRRK_FLOAT";
    case ZRRK_REAL: return u"ZRRK_REAL";
    case ZRRK_DOUBLE: return u"ZRRK_DOUBLE";
    case ZRRK_VARCHAR: return u"ZRRK_VARCHAR";
    case ZRRK_TYPE_DATE: return u"ZRRK_TYPE_DATE";
    case ZRRK_TYPE_TIME: return u"ZRRK_TYPE_TIME";
    case ZRRK_TYPE_TIMESTAMP: return u"ZRRK_TYPE_TIMESTAMP";
    case ZRRK_HX3_PACKAGE: return u"ZRRK_HX3_PACKAGE";
    case ZRRK_HX3STRING: return u"ZRRK_HX3STRING";
    default: return u"unknown";
    }
}

// The high part of the code chooses the group and the low byte the entry. 261 is 0x105, so group
// 1, entry 5, which gives "MOVE_IND64_C2B_DIFFSZ". An unknown group or an entry past its group's
// end leaves the name null and gives the fallback.
const char16_t* zrhxVarMoveName(uint64_t move) {
    const uint64_t group = move >> 8;
    const uint64_t index = move & 0xFF;
    const char16_t* name = nullptr;
    if (group == 0 && index < kMoveData.size()) name = kMoveData[index];
    if (group == 1 && index < kMoveInd.size()) name = kMoveInd[index];
    if (group == 2 && index < kMoveNbData.size()) name = kMoveNbData[index];
    if (group == 3 && index < kMoveNbInd.size()) name = kMoveNbInd[index];
    return name ? name + prefixLength(kVarMovePrefix) : u"MOVE_BADVALUE";
}

const char16_t* zrhxTableTypeName(uint64_t tableType) {
    const char16_t* name = nullptr;
    switch (tableType) {
    case ZRHX_TableType_None: name = u"ZRHX_TableType_None"; break;
    case ZRHX_TableType_DataProgram: name = u"ZRHX_TableType_DataProgram"; break;
    case ZRHX_TableType_Stage: name = u"ZRHX_TableType_Stage"; break;
    case ZRHX_TableType_Package: name = u"ZRHX_TableType_Package"; break;
    case ZRHX_TableType_Stored: name = u"ZRHX_TableType_Stored"; break;
    case ZRHX_TableType_Table: name = u"ZRHX_TableType_Table"; break;
    case ZRHX_TableType_Thread: name = u"ZRHX_TableType_Thread"; break;
    // Returns at once, because this text lacks the prefix that is skipped below. A new case must
    // assign a name that starts with the full prefix; no build-time check covers this switch.
    default: return u"BADVALUE";
    }
    return name + prefixLength(kTableTypePrefix);
}

// These four take a mask with exactly one bit set and return null when there is no name for it, so
// the caller must test the result, unlike the functions above that return a fallback text.
const char16_t* zrhxStmtFlagName(uint64_t bit) { return singleBitName(kStmtFlagNames, bit); }
const char16_t* zrhxExprFlagName(uint64_t bit) { return singleBitName(kExprFlagNames, bit); }
const char16_t* zrhxSymFlagName(uint64_t bit) { return singleBitName(kSymFlagNames, bit); }
const char16_t* zrhxArrFlagName(uint64_t bit) { return singleBitName(kArrFlagNames, bit); }

// Takes the number of the bit and not a mask: DBZ_IGNORE is asked for as 55. The result is null
// for a number past the table and for an entry without a name.
const char16_t* zrhxOptionFlagName(uint32_t number) {
    return number < kOptionNames.size() ? kOptionNames[number] : nullptr;
}
const char16_t* zrhxStateFlagName(uint32_t number) {
    return number < kStateNames.size() ? kStateNames[number] : nullptr;
}

// Gives the name without length or scale. The result is a string literal, so the caller has
// nothing to free and must not write to it. Types that have no SQL-style name here, such as a
// schema or a thread, give "unknown", as does a null descriptor.
const char16_t* zrhxTypeSqlName(const zrhxTypeDesc* desc) {
    if (!desc) return u"unknown";
    const bool varying = (desc->flags & ZRHX_SYM_VARYING) != 0;
    const bool national = (desc->flags & ZRHX_SYM_NATIONAL) != 0;
    switch (desc->type) {
    case ZRHX_TypeTinyInt: return u"tinyint";
    case ZRHX_TypeSmallInt: return u"smallint";
    case ZRHX_TypeInt: return u"int";
    case ZRHX_TypeBigInt: return u"bigint";
    case ZRHX_TypeDec: return u"decimal";
    case ZRHX_TypeNum: return u"numeric";
    case ZRHX_TypeReal: return u"real";
    case ZRHX_TypeDouble: return u"double";
    case ZRHX_TypeHX3String:
        // This string type can hold either character form, so both flags count: national and
        // varying give "nvarchar", neither gives "char". For the two string types below, the type
        // itself decides the form and only the varying flag is looked at.
        if (national) return varying ? u"nvarchar" : u"nchar";
        return varying ? u"varchar" : u"char";
    case ZRHX_TypeCharString: return varying ? u"varchar" : u"char";
    case ZRHX_TypeString: return varying ? u"nvarchar" : u"nchar";
    case ZRHX_TypeNone: return u"void";
    case ZRHX_TypeObj: return u"object";
    case ZRHX_TypeNull: return u"null";
    case ZRHX_TypeDate: return u"date";
    case ZRHX_TypeTime: return u"time";
    case ZRHX_TypeTimeStamp: return u"timestamp";
    case ZRHX_TypeBinary: return varying ? u"varbinary" : u"binary";
    case ZRHX_TypeVarinfo: return u"var";
    default: return u"unknown";
    }
}

}  // extern "C"
