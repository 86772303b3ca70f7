/*
 * Builds a linked list of column descriptors from an array of source entries closed by an end
 * entry. A column entry starts a new descriptor, and the sub-item entries after it hang from that
 * column until the next one begins. Each entry's SQL type and column kind are first completed from
 * each other, and its texts are copied into the owner's pool and normalized. The owner's fields
 * are written only after the whole list is built; a failure before that reports its site to the
 * sink and returns a status.
 */
#include "codegen/column_desc.h"

#include <cstring>

#include "codegen/mangle.h"
#include "hx3/vocabulary.h"
#include "primitives/host_wrappers.h"
#include "primitives/text_nul.h"
#include "strings/diagnostics.h"

namespace {

using namespace hx3::columns;

// Failure sites.
constexpr char16_t kKeyColumn[] = u"0x9403F6AD4E9D4A1F";
constexpr char16_t kKeyColumnName[] = u"0x98E5DB54A9314961";
constexpr char16_t kKeyColumnLabel[] = u"0x28AF8C7C598545DB";
constexpr char16_t kKeySubItem[] = u"0x39EEBD26957D4DA4";
constexpr char16_t kKeySubItemName[] = u"0xBE1DF953021149B6";
constexpr char16_t kKeyUserPointers[] = u"0xCC6D110FDEC34553";
constexpr char16_t kKeySubItemFirst[] = u"0x1F605CFFE2F946D9";
constexpr char16_t kKeyBuildFailed[] = u"0x4E67F02C451941E3";

// The length of every key text above: "0x" and 16 digits. It is passed along with the key, so a
// key of another length would need its own count.
constexpr int64_t kKeyUnits = 18;

void reportSite(zrSink* sink, const char16_t* key) {
    zrSinkReport(sink, kSinkLevel, kMsgSite, kKeyUnits, key);
}

void reportStatus(zrSink* sink, uint32_t status) {
    // The cast through int32_t extends the sign: 0x817FF30A is reported as the negative number
    // -2122321142, not as a large positive one.
    zrSinkReport(sink, kSinkLevel, kMsgStatus, static_cast<int64_t>(static_cast<int32_t>(status)));
}

// The end of a failed build: the site, then the status and the builder's key.
uint32_t fail(zrSink* sink, const char16_t* site, uint32_t status) {
    // Without a sink nothing is reported, but the caller still gets the status.
    if (sink) {
        if (status == hx3::kStatusNoMemory) zrSinkReport(sink, kSinkLevel, kMsgNoMemory);
        reportSite(sink, site);
        reportStatus(sink, status);
        reportSite(sink, kKeyBuildFailed);
    }
    return status;
}

void* allocate(zrPool* pool, uint64_t bytes) {
    return pool ? zrPoolAlloc(pool, bytes, ZR_POOL_ZERO) : nullptr;
}

// A NUL-terminated copy of `units` units; null when out of memory.
char16_t* copyText(zrPool* pool, const char16_t* text, int64_t units) {
    // A null text or negative length gives an empty string, so a null result means only that
    // memory ran out. Three units take 8 bytes with the NUL.
    if (units < 0 || !text) units = 0;
    auto* copy = static_cast<char16_t*>(allocate(pool, static_cast<uint64_t>(units + 1) * sizeof(char16_t)));
    if (!copy) return nullptr;
    if (units > 0) std::memcpy(copy, text, static_cast<size_t>(units) * sizeof(char16_t));
    copy[units] = u'\0';
    return copy;
}

}  // namespace

namespace hx3::columns {

// This is not an exact inverse of kindOfSqlType: the HX3STRING kind gives WVARCHAR, which maps
// back to the WVARCHAR kind.
int32_t sqlTypeOfKind(int32_t kind) {
    switch (kind) {
    case ZRHX_COLKIND_REAL: return ZRRK_REAL;
    case ZRHX_COLKIND_DOUBLE: return ZRRK_DOUBLE;
    case ZRHX_COLKIND_BIGINT: return ZRRK_BIGINT;
    case ZRHX_COLKIND_INTEGER: return ZRRK_INTEGER;
    case ZRHX_COLKIND_SMALLINT: return ZRRK_SMALLINT;
    case ZRHX_COLKIND_TINYINT: return ZRRK_TINYINT;
    case ZRHX_COLKIND_DATE: return ZRRK_TYPE_DATE;
    case ZRHX_COLKIND_TIMESTAMP: return ZRRK_TYPE_TIMESTAMP;
    case ZRHX_COLKIND_DECIMAL: return ZRRK_DECIMAL;
    case ZRHX_COLKIND_HX3STRING: return ZRRK_WVARCHAR;
    case ZRHX_COLKIND_VARCHAR: return ZRRK_VARCHAR;
    case ZRHX_COLKIND_WVARCHAR: return ZRRK_WVARCHAR;
    default: return ZRRK_TYPE_NULL;
    }
}

// Several SQL types fold into one kind: binary types become VARCHAR and a time becomes TIMESTAMP,
// so the SQL type must be kept where that difference matters.
int32_t kindOfSqlType(int32_t sqlType) {
    switch (sqlType) {
    case ZRRK_WVARCHAR:
    case ZRRK_WCHAR: return ZRHX_COLKIND_WVARCHAR;
    case ZRRK_TINYINT: return ZRHX_COLKIND_TINYINT;
    case ZRRK_BIGINT: return ZRHX_COLKIND_BIGINT;
    case ZRRK_VARBINARY:
    case ZRRK_BINARY:
    case ZRRK_CHAR:
    case ZRRK_VARCHAR: return ZRHX_COLKIND_VARCHAR;
    case ZRRK_NUMERIC:
    case ZRRK_DECIMAL: return ZRHX_COLKIND_DECIMAL;
    case ZRRK_HX3STRING: return ZRHX_COLKIND_HX3STRING;
    case ZRRK_INTEGER: return ZRHX_COLKIND_INTEGER;
    case ZRRK_SMALLINT: return ZRHX_COLKIND_SMALLINT;
    case ZRRK_REAL: return ZRHX_COLKIND_REAL;
    case ZRRK_DOUBLE: return ZRHX_COLKIND_DOUBLE;
    case ZRRK_TYPE_DATE: return ZRHX_COLKIND_DATE;
    case ZRRK_TYPE_TIME:
    case ZRRK_TYPE_TIMESTAMP: return ZRHX_COLKIND_TIMESTAMP;
    default: return ZRHX_COLKIND_NONE;
    }
}

Codes describedCodes(int32_t sqlType, int32_t columnKind) {
    Codes codes{sqlType, columnKind};
    // The kind is derived before the SQL type is rewritten below. ZRRK_HX3STRING without a kind
    // thus gets the HX3STRING kind and ends with SQL type WVARCHAR; in the other order the kind
    // would be lost to WVARCHAR.
    if (codes.columnKind == ZRHX_COLKIND_NONE) codes.columnKind = kindOfSqlType(sqlType);
    // A missing SQL type is filled from the kind the caller gave: ZRRK_TYPE_NULL with the DECIMAL
    // kind becomes ZRRK_DECIMAL.
    if (codes.sqlType == ZRRK_TYPE_NULL) codes.sqlType = sqlTypeOfKind(columnKind);
    if (codes.sqlType == ZRRK_HX3STRING) codes.sqlType = ZRRK_WVARCHAR;
    return codes;
}

}  // namespace hx3::columns

extern "C" uint32_t zrhxBuildColumnList(zrhxColumnOwner* owner, const zrhxColumnSource* sources,
                                        zrSink* sink) {
    // With a null owner there is no pool, so the first column entry fails as out of memory.
    zrPool* pool = owner ? owner->pool : nullptr;
    zrhxColumnDesc* head = nullptr;
    zrhxColumnDesc* column = nullptr;         // the last column made
    zrhxColumnSubDesc* lastSub = nullptr;     // its last sub-item
    int32_t count = 0;

    for (const zrhxColumnSource* entry = sources; entry && entry->kind != ZRHX_COLSRC_END; ++entry) {
        const Codes codes = describedCodes(entry->sqlType, entry->columnKind);
        if (entry->kind == ZRHX_COLSRC_COLUMN) {
            auto* made = static_cast<zrhxColumnDesc*>(allocate(pool, sizeof(zrhxColumnDesc)));
            if (!made) return fail(sink, kKeyColumn, hx3::kStatusNoMemory);
            if (column) column->next = made;
            else head = made;
            column = made;
            // Without this reset the new column's first sub-item would be chained to the previous
            // column's last one.
            lastSub = nullptr;

            made->name = copyText(pool, entry->name, entry->nameLength);
            if (!made->name) return fail(sink, kKeyColumnName, hx3::kStatusNoMemory);
            // Normalizing works on the copy in place, and the length it returns is stored in place
            // of the entry's.
            made->nameLength = zrhxNameNormalize(made->name, entry->nameLength);
            made->sqlType = codes.sqlType;
            made->columnKind = codes.columnKind;
            made->size = static_cast<uint64_t>(entry->size);
            made->extra = static_cast<uint32_t>(entry->extra);
            made->index = count++;
            made->subCount = 0;
            // The label is measured up to its NUL, while the name's length comes with the entry.
            const int64_t labelUnits = zrWStrLen(entry->label);
            made->label = copyText(pool, entry->label, labelUnits);
            if (!made->label) return fail(sink, kKeyColumnLabel, hx3::kStatusNoMemory);
            zrhxNameNormalize(made->label, static_cast<int32_t>(labelUnits));
        } else if (entry->kind == ZRHX_COLSRC_SUBITEM) {
            // A sub-item needs a column to hang from, so one that comes before the first column
            // ends the build.
            if (!column) return fail(sink, kKeySubItemFirst, kStatusSubItemFirst);
            auto* sub = static_cast<zrhxColumnSubDesc*>(allocate(pool, sizeof(zrhxColumnSubDesc)));
            if (!sub) return fail(sink, kKeySubItem, hx3::kStatusNoMemory);
            if (lastSub) lastSub->next = sub;
            else column->subItems = sub;
            lastSub = sub;

            sub->name = copyText(pool, entry->name, entry->nameLength);
            if (!sub->name) return fail(sink, kKeySubItemName, hx3::kStatusNoMemory);
            sub->nameLength = zrhxNameNormalize(sub->name, entry->nameLength);
            sub->sqlType = codes.sqlType;
            sub->columnKind = codes.columnKind;
            sub->size = static_cast<uint64_t>(entry->size);
            sub->extra = static_cast<uint32_t>(entry->extra);
            ++column->subCount;
        }
    }

    // A null owner gets this far only when the sources held no column, so there is nothing to hand
    // over.
    if (!owner) return 0;
    owner->columns = head;
    owner->columnCount = count;
    // Set to null first, so that an empty list or a failed allocation below does not leave an
    // earlier array in place.
    owner->userPointers = nullptr;
    if (count == 0) return 0;
    auto* pointers = static_cast<void**>(allocate(pool, static_cast<uint64_t>(count) * sizeof(void*)));
    if (!pointers) return fail(sink, kKeyUserPointers, hx3::kStatusNoMemory);
    int32_t i = 0;
    // The second pass fills the array in the order of the column indexes. For column, sub-item,
    // sub-item, column the count is 2, the first column's subCount is 2, and the array holds the
    // pointers of entries 0 and 3; those of sub-items are not taken.
    for (const zrhxColumnSource* entry = sources; entry->kind != ZRHX_COLSRC_END; ++entry)
        if (entry->kind == ZRHX_COLSRC_COLUMN) pointers[i++] = entry->userPointer;
    owner->userPointers = pointers;
    return 0;
}
