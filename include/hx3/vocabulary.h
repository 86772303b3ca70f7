// The runtime's vocabulary: value types, symbol kinds, column type codes,
// variable-move kinds and program table types, and the bits of the statement,
// expression, symbol and array flag words. The name tables and printers that
// turn them into text are in diagnostics/vocabulary_names.h and
// diagnostics/flag_printers.h.
#pragma once

#include <cstdint>

#include "hx3/package.h"  // ZRRK_HX3STRING, ZRRK_INTEGER, ZRRK_BIGINT

extern "C" {

// Value types. Layouts of values: 9 an _HX3String, 10 and 29 a
// ZRHXC_CHARSTRING, 11 a ZRHXC_STRING, 13 a ZRHXC_OBJ_EXEC handle, 23 a
// tagZRRK_DATE_STRUCT, 24 and 25 a tagZRRK_TIMESTAMP_STRUCT, 32 a zrhxGcb.
enum ZRHX_Type : uint32_t {
    ZRHX_TypeInvalid = 0,
    ZRHX_TypeTinyInt = 1,
    ZRHX_TypeSmallInt = 2,
    ZRHX_TypeInt = 3,
    ZRHX_TypeBigInt = 4,
    ZRHX_TypeDec = 5,
    ZRHX_TypeNum = 6,
    ZRHX_TypeReal = 7,
    ZRHX_TypeDouble = 8,
    ZRHX_TypeHX3String = 9,
    ZRHX_TypeCharString = 10,
    ZRHX_TypeString = 11,
    ZRHX_TypeNone = 12,
    ZRHX_TypeObj = 13,
    ZRHX_TypeCatalog = 14,
    ZRHX_TypeSchema = 15,
    ZRHX_TypeTable = 16,
    ZRHX_TypeFunc = 17,
    ZRHX_TypeTypeInfo = 18,
    ZRHX_TypeNull = 19,
    ZRHX_TypeFormat = 20,
    ZRHX_TypeThread = 21,
    ZRHX_TypeStage = 22,
    ZRHX_TypeDate = 23,
    ZRHX_TypeTime = 24,
    ZRHX_TypeTimeStamp = 25,
    ZRHX_TypeInd8 = 26,
    ZRHX_TypeIndLen = 27,
    ZRHX_TypeIdentity = 28,
    ZRHX_TypeBinary = 29,
    ZRHX_TypeScoreData = 30,
    ZRHX_TypePackage = 31,
    ZRHX_TypeGCB = 32,
    ZRHX_TypeVarinfo = 33,
    ZRHX_TypeAny = 34,
};
inline constexpr uint32_t ZRHX_TYPE_COUNT = 35;

// Symbol kinds; 84 has no name.
enum ZRHX_Sym : uint32_t {
    ZRHX_SymVar = 75,
    ZRHX_SymLiteral = 76,
    ZRHX_SymMethod = 77,
    ZRHX_SymClass = 78,
    ZRHX_SymTemp = 79,
    ZRHX_SymArr = 80,
    ZRHX_SymPointer = 81,
    ZRHX_SymPointerPointer = 82,
    ZRHX_SymThread = 83,
    ZRHX_SymParmInd = 85,
    ZRHX_SymParm = 86,
    ZRHX_SymParmArr = 87,
    ZRHX_SymThreadParm = 88,
    ZRHX_SymArrInd = 89,
};

// Column type codes of the kernel's table services (signed 32-bit): the ODBC
// SQL type codes in use and three of the kernel's own. -7 and -4 have no name.
// ZRRK_INTEGER, ZRRK_BIGINT and ZRRK_HX3STRING come with the method tables.
using ZRRK = int32_t;
inline constexpr int32_t ZRRK_FDNUM = -10000;
inline constexpr int32_t ZRRK_WLONGVARCHAR = -10;
inline constexpr int32_t ZRRK_WVARCHAR = -9;
inline constexpr int32_t ZRRK_WCHAR = -8;
inline constexpr int32_t ZRRK_TINYINT = -6;
inline constexpr int32_t ZRRK_VARBINARY = -3;
inline constexpr int32_t ZRRK_BINARY = -2;
inline constexpr int32_t ZRRK_LONGVARCHAR = -1;
inline constexpr int32_t ZRRK_TYPE_NULL = 0;
inline constexpr int32_t ZRRK_CHAR = 1;
inline constexpr int32_t ZRRK_NUMERIC = 2;
inline constexpr int32_t ZRRK_DECIMAL = 3;
inline constexpr int32_t ZRRK_SMALLINT = 5;
inline constexpr int32_t ZRRK_FLOAT = 6;
inline constexpr int32_t ZRRK_REAL = 7;
inline constexpr int32_t ZRRK_DOUBLE = 8;
inline constexpr int32_t ZRRK_VARCHAR = 12;
inline constexpr int32_t ZRRK_TYPE_DATE = 91;
inline constexpr int32_t ZRRK_TYPE_TIME = 92;
inline constexpr int32_t ZRRK_TYPE_TIMESTAMP = 93;
inline constexpr int32_t ZRRK_HX3_PACKAGE = 501;
static_assert(ZRRK_INTEGER == 4 && ZRRK_BIGINT == -5 && ZRRK_HX3STRING == 502);

// Kinds of variable moves, in four groups.
enum ZRHX_VARMOVE : uint32_t {
    ZRHX_VARMOVE_DATA8 = 0,
    ZRHX_VARMOVE_DATA16 = 1,
    ZRHX_VARMOVE_DATA32 = 2,
    ZRHX_VARMOVE_DATA64 = 3,
    ZRHX_VARMOVE_DATA64_QELDBL = 4,
    ZRHX_VARMOVE_DATAN = 5,
    ZRHX_VARMOVE_DECIMAL = 6,
    ZRHX_VARMOVE_HX3STR_MAXLEN = 7,
    ZRHX_VARMOVE_HX3STR_CURLEN = 8,
    ZRHX_VARMOVE_CHAR_N = 9,
    ZRHX_VARMOVE_NCHAR_N = 10,
    ZRHX_VARMOVE_VARCHAR_N = 11,
    ZRHX_VARMOVE_NVARCHAR_N = 12,
    ZRHX_VARMOVE_IND8 = 256,
    ZRHX_VARMOVE_IND64 = 257,
    ZRHX_VARMOVE_IND64_C2B = 258,
    ZRHX_VARMOVE_IND8_DIFFSZ = 259,
    ZRHX_VARMOVE_IND64_DIFFSZ = 260,
    ZRHX_VARMOVE_IND64_C2B_DIFFSZ = 261,
    ZRHX_VARMOVE_IND_DECIMAL = 262,
    ZRHX_VARMOVE_IND_DECIMAL_DIFFSZ = 263,
    ZRHX_VARMOVE_NB_DATA8 = 512,
    ZRHX_VARMOVE_NB_DATA16 = 513,
    ZRHX_VARMOVE_NB_DATA32 = 514,
    ZRHX_VARMOVE_NB_DATA64 = 515,
    ZRHX_VARMOVE_NB_DATA64_QELDBL = 516,
    ZRHX_VARMOVE_NB_DATA64_IND_QELDBL = 517,
    ZRHX_VARMOVE_NB_DATAN = 518,
    ZRHX_VARMOVE_NB_IND8 = 768,
    ZRHX_VARMOVE_NB_IND8_DIFFSZ = 769,
};

// The kind of program being run (the global block's tableType): the token
// codes of the like-named keywords.
enum ZRHX_TableType : int32_t {
    ZRHX_TableType_None = 0,
    ZRHX_TableType_DataProgram = 285,
    ZRHX_TableType_Stage = 308,
    ZRHX_TableType_Package = 358,
    ZRHX_TableType_Stored = 380,
    ZRHX_TableType_Table = 381,
    ZRHX_TableType_Thread = 383,
};

// Statement flag word.
inline constexpr uint64_t ZRHX_STMT_VISITED = 0x1;
inline constexpr uint64_t ZRHX_STMT_MARKED = 0x2;
inline constexpr uint64_t ZRHX_STMT_HAS_ELIF = 0x10;
inline constexpr uint64_t ZRHX_STMT_TRACE = 0x20;
inline constexpr uint64_t ZRHX_STMT_DEBUG = 0x40;
inline constexpr uint64_t ZRHX_STMT_GENERATED = 0x80;
inline constexpr uint64_t ZRHX_STMT_SUBSET_IF = 0x100;
inline constexpr uint64_t ZRHX_STMT_NOCODE = 0x200;
inline constexpr uint64_t ZRHX_STMT_DOWRAP = 0x400;

// Expression flag word.
inline constexpr uint64_t ZRHX_EXPR_VISITED = 0x1;
inline constexpr uint64_t ZRHX_EXPR_MARKED = 0x2;
inline constexpr uint64_t ZRHX_EXPR_INDSET = 0x10;
inline constexpr uint64_t ZRHX_EXPR_USETEMP = 0x20;
inline constexpr uint64_t ZRHX_EXPR_TEMPVALID = 0x40;
inline constexpr uint64_t ZRHX_EXPR_NAME = 0x80;
inline constexpr uint64_t ZRHX_EXPR_TEMP = 0x100;
inline constexpr uint64_t ZRHX_EXPR_NOCONVERT = 0x200;
inline constexpr uint64_t ZRHX_EXPR_INDPARM = 0x400;
inline constexpr uint64_t ZRHX_EXPR_CONVERT = 0x800;
inline constexpr uint64_t ZRHX_EXPR_FMT_COLON = 0x1000;
inline constexpr uint64_t ZRHX_EXPR_FMT_DELIM = 0x2000;
inline constexpr uint64_t ZRHX_EXPR_FMT_BINOUT = 0x4000;
inline constexpr uint64_t ZRHX_EXPR_NOSEMI = 0x10000;
inline constexpr uint64_t ZRHX_EXPR_ARRAY = 0x20000;
inline constexpr uint64_t ZRHX_EXPR_NOTNULL = 0x40000;
inline constexpr uint64_t ZRHX_EXPR_RES_UNK = 0x80000;

// Symbol flag word (bit 18 and bits 40 to 63 have no name; bits 4 and 16 are
// both called DROP).
inline constexpr uint64_t ZRHX_SYM_DECLARED = 1ull << 0;
inline constexpr uint64_t ZRHX_SYM_INBOUND = 1ull << 1;
inline constexpr uint64_t ZRHX_SYM_IMPLDEF = 1ull << 2;
inline constexpr uint64_t ZRHX_SYM_GLOBAL = 1ull << 3;
inline constexpr uint64_t ZRHX_SYM_DROP = 1ull << 4;
inline constexpr uint64_t ZRHX_SYM_KEEP = 1ull << 5;
inline constexpr uint64_t ZRHX_SYM_LVAL = 1ull << 6;
inline constexpr uint64_t ZRHX_SYM_REFD = 1ull << 7;
inline constexpr uint64_t ZRHX_SYM_ESA = 1ull << 8;
inline constexpr uint64_t ZRHX_SYM_VARYING = 1ull << 9;
inline constexpr uint64_t ZRHX_SYM_CONS = 1ull << 10;
inline constexpr uint64_t ZRHX_SYM_SETOFFSET = 1ull << 11;
inline constexpr uint64_t ZRHX_SYM_PACKAGE = 1ull << 12;
inline constexpr uint64_t ZRHX_SYM_NATIVEBIND = 1ull << 13;
inline constexpr uint64_t ZRHX_SYM_BOUND = 1ull << 14;
inline constexpr uint64_t ZRHX_SYM_BYVAR = 1ull << 15;
inline constexpr uint64_t ZRHX_SYM_DROP_B16 = 1ull << 16;  // the second DROP
inline constexpr uint64_t ZRHX_SYM_RETIND = 1ull << 17;
inline constexpr uint64_t ZRHX_SYM_IDENTITY = 1ull << 19;
inline constexpr uint64_t ZRHX_SYM_RETAIN = 1ull << 20;
inline constexpr uint64_t ZRHX_SYM_IRETAIN = 1ull << 21;
inline constexpr uint64_t ZRHX_SYM_STRRES = 1ull << 22;
inline constexpr uint64_t ZRHX_SYM_INPARM = 1ull << 23;
inline constexpr uint64_t ZRHX_SYM_OUTPARM = 1ull << 24;
inline constexpr uint64_t ZRHX_SYM_CHARSET = 1ull << 25;
inline constexpr uint64_t ZRHX_SYM_INEQ = 1ull << 26;
inline constexpr uint64_t ZRHX_SYM_BYREF = 1ull << 27;
inline constexpr uint64_t ZRHX_SYM_RETPTR = 1ull << 28;
inline constexpr uint64_t ZRHX_SYM_VARINFO = 1ull << 29;
inline constexpr uint64_t ZRHX_SYM_BIND = 1ull << 30;
inline constexpr uint64_t ZRHX_SYM_METHRET = 1ull << 31;
inline constexpr uint64_t ZRHX_SYM_INDNOTBOUND = 1ull << 32;
inline constexpr uint64_t ZRHX_SYM_CIDSLENDIF = 1ull << 33;
inline constexpr uint64_t ZRHX_SYM_SBCS = 1ull << 34;
inline constexpr uint64_t ZRHX_SYM_NATIONAL = 1ull << 35;
inline constexpr uint64_t ZRHX_SYM_PSEUDOLIT = 1ull << 36;
inline constexpr uint64_t ZRHX_SYM_PRIVATE = 1ull << 37;
inline constexpr uint64_t ZRHX_SYM_SRCLGTVARL = 1ull << 38;
inline constexpr uint64_t ZRHX_SYM_BYMAYFAIL = 1ull << 39;

// Array flag word.
inline constexpr uint64_t ZRHX_ARR_ALIAS = 0x1;
inline constexpr uint64_t ZRHX_ARR_NOBNDS = 0x2;
inline constexpr uint64_t ZRHX_ARR_DIMBNDS = 0x4;
inline constexpr uint64_t ZRHX_ARR_EXPANDED = 0x8;

// The program option set (the global block's 8 option bytes) and the program
// state set (4 bytes) are read byte by byte, bit 0 of byte 0 first; their
// names are in diagnostics/vocabulary_names.h.
inline constexpr uint32_t ZRHX_OPTION_BYTES = 8;
inline constexpr uint32_t ZRHX_STATE_BYTES = 4;

}  // extern "C"
