/*
 * Keeps a linked list of name and value nodes for each scope frame. A build walks the current
 * frame's symbol table and adds a node for each symbol that passes the type filter; a later
 * assignment finds nodes by name; freeing lowers the context's frame depth and empties each frame
 * it leaves. Nodes and name objects are made from the global block's pool, which each node also
 * records in its value.
 */
#include "codegen/binding_list.h"

#include "codegen/part_lists.h"
#include "hx3/vocabulary.h"
#include "primitives/char_case.h"
#include "strings/diagnostics.h"
#include "strings/site_keys.h"
#include "zr/zrstring.h"

namespace {

constexpr char16_t kKeyNoNode[] = u"0x0CE68085AA69446D";
constexpr uint32_t kMsgNoMemory = 0x817FF30A;

// The frames form one contiguous array indexed by depth. Only a missing array gives null; the
// caller keeps the depth in range.
zrhxFrame* frameAt(zrhxGcb* gcb, int32_t depth) {
    return gcb->frames ? static_cast<zrhxFrame*>(gcb->frames) + depth : nullptr;
}

// The value text and the name go first because they are reached through the node. Without a global
// block the node goes back to the pool recorded in its value.
void releaseNode(zrhxGlobalBlock* zrhx, zrhxBindNode* node) {
    if (node->value.pool) zrPoolFree(node->value.pool, node->value.s);
    if (node->name) zrRelease(node->name);
    zrPool* pool = zrhx && zrhx->pool ? zrhx->pool : node->value.pool;
    if (pool) zrPoolFree(pool, node);
}

void clearFrame(zrhxGlobalBlock* zrhx, zrhxFrame* frame) {
    for (zrhxBindNode* node = frame->bindList; node;) {
        // The link is read before the release, since the node's memory is gone afterwards.
        zrhxBindNode* next = node->next;
        releaseNode(zrhx, node);
        node = next;
    }
    frame->bindList = nullptr;
    frame->bindState = 0;
    frame->scopeData = nullptr;
    frame->scopeLink = nullptr;
    frame->scopeValue1 = 0;
    frame->scopeValue2 = 0;
}

}  // namespace

namespace hx3::binding {

// Each flag counts for its own group only: CONS keeps out a date but not an integer, and ESA keeps
// out a string but not a date.
bool isBindable(uint32_t kind, uint32_t type, uint64_t flags) {
    if (kind != ZRHX_SymVar && kind != ZRHX_SymParm) return false;
    switch (type) {
    case ZRHX_TypeTinyInt:
    case ZRHX_TypeSmallInt:
    case ZRHX_TypeInt:
    case ZRHX_TypeBigInt:
    case ZRHX_TypeReal:
    case ZRHX_TypeDouble: return true;
    case ZRHX_TypeHX3String:
    case ZRHX_TypeCharString:
    case ZRHX_TypeString:
    case ZRHX_TypeBinary: return (flags & ZRHX_SYM_ESA) == 0;
    case ZRHX_TypeDate:
    case ZRHX_TypeTime:
    case ZRHX_TypeTimeStamp: return (flags & ZRHX_SYM_CONS) == 0;
    default: return false;
    }
}

}  // namespace hx3::binding

extern "C" void zrhxBindListAdd(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrhxSymbol* symbol, zrhxFrame* frame) {
    if (!gcb) {
        zrhxReportKey(hx3::keys::kNoReporterContext);
        zrhxFatalExit(gcb, hx3::kStatusNoReporter);
    }
    zrPool* pool = zrhx ? zrhx->pool : nullptr;
    auto* node = pool ? static_cast<zrhxBindNode*>(zrPoolAlloc(pool, sizeof(zrhxBindNode), ZR_POOL_ZERO))
                      : nullptr;
    // A missing global block or pool also ends here, so the code below can use zrhx and pool
    // without testing them.
    if (!node) {
        zrhxReporter* reporter = zrhxGetReporter(gcb);
        reporter->reportByKeyAlt(hx3::kUnknownLocation, hx3::kUnknownLocation, hx3::kUnknownLocation, reporter,
                                 kKeyNoNode, 0);
        zrhxFatalExit(gcb, hx3::kStatusNoMemory);
    }
    // The symbol is kept by pointer, so it must outlive the node.
    node->symbol = symbol;
    node->type = static_cast<int32_t>(symbol->type);
    node->next = frame->bindList;
    node->name = zrhx->zrstring
                     ? zrstringCreate(zrhx->zrstring, pool, symbol->name, symbol->nameLength, 1)
                     : nullptr;
    if (!node->name) {
        // The node is not linked yet: give it back before the program ends.
        zrPoolFree(pool, node);
        hx3::report(gcb, hx3::kStatusNoMemory);
        zrhxFatalExit(gcb, kMsgNoMemory);
    }
    node->value.maxlen = ZRHX_BIND_VALUE_MAXLEN;
    node->value.pool = pool;
    node->value.zrhx = zrhx;
    // Linking comes last, so the list holds only complete nodes. Symbols added as A, B, C are
    // listed as C, B, A.
    frame->bindList = node;
}

extern "C" void zrhxBindListBuild(zrhxGlobalBlock* zrhx, zrhxGcb* gcb) {
    zrhxFrame* frame = zrhxGetCurrentFrame(gcb);
    if (!frame) return;
    int32_t made = 0;
    const zrhxSymbolTable* table = frame->symbols;
    if (table && table->buckets) {
        for (uint32_t b = 0; b < table->bucketCount; ++b) {
            for (zrhxSymbol* symbol = table->buckets[b]; symbol; symbol = symbol->nextInBucket) {
                if (!hx3::binding::isBindable(symbol->kind, symbol->type, symbol->flags)) continue;
                zrhxBindListAdd(zrhx, gcb, symbol, frame);
                ++made;
            }
        }
    }
    frame->boundCount = made;
}

extern "C" void zrhxBindListSetByName(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, const char16_t* name,
                                      int32_t length, const ZRHXC_CHARSTRING* source) {
    zrhxFrame* frame = zrhxGetCurrentFrame(gcb);
    if (!frame || !source) return;
    for (zrhxBindNode* node = frame->bindList; node; node = node->next) {
        if (!node->name) continue;
        if (zrWEqualNoCaseStatic(node->name->text, node->name->length, name, length))
            zrhxCStrAssign(gcb, zrhx, source, &node->value);
    }
}

extern "C" void zrhxBindListFree(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t all) {
    if (!gcb) return;
    while (gcb->frameDepth > 0) {
        // The depth counts open frames, so it is lowered before it serves as an index: at depth 3
        // the first pass clears frame 2, and with all 0 the loop stops there.
        --gcb->frameDepth;
        if (zrhxFrame* frame = frameAt(gcb, gcb->frameDepth)) clearFrame(zrhx, frame);
        if (!all) break;
    }
}
