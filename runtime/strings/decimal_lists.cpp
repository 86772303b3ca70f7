// Lists of decimals as generated code passes them: the largest or smallest
// present value, the sum of the present values and the in-list test. Each
// item of the variable part is a pointer to a decimal and a 32-bit indicator.
#include <cstdarg>

#include "hx3/decimal.h"
#include "strings/decimal_internal.h"

using namespace hx3::dec;

namespace {

// Says which operand comes first in the service's comparison. The test of the outcome is the same
// for both, so swapping the operands is all that turns the search for one extreme into the search
// for the other.
enum class Order { Straight, Swapped };

// True when the item is to replace the current value.
bool replaces(zrdecnm* service, zrdecnmStatus* status, Order order, const zrhxDecimal* current,
              const zrhxDecimal* item) {
    zrhxDecimal comparison;
    if (order == Order::Straight) service->vt->compare(&comparison, current, item, status);
    else service->vt->compare(&comparison, item, current, status);
    return service->vt->cmpTest(&comparison) != 0;
}

// Walks the two fixed values and then n pairs from items, holding only a pointer to the best one
// so far. The decimal is copied once, after the last comparison, so result may be one of the items
// without spoiling the search.
zrhxDecimal* pick(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, Order order, zrhxDecimal* result, zrhxIndicator* indicator,
                  int32_t n, const zrhxDecimal* value1, int32_t indicator1, const zrhxDecimal* value2,
                  int32_t indicator2, va_list items) {
    zrdecnm* service = serviceOf(zrhx);
    if (!service) {
        *indicator = ZRHX_IND_NULL;
        return result;
    }
    zrdecnmStatus* status = statusOf(service, gcb);
    const zrhxDecimal* current = nullptr;
    // A lone present value of the first two is taken without a comparison. If both are missing,
    // current stays null and the first present item of the list starts the search.
    if (indicator1 < 0) {
        if (indicator2 >= 0) current = value2;
    } else {
        current = value1;
        if (indicator2 >= 0 && replaces(service, status, order, value1, value2)) current = value2;
    }
    for (int32_t i = 0; i < n; ++i) {
        // Both arguments are read before the item can be skipped; leaving the indicator unread
        // would put every later pair out of step.
        const auto* item = va_arg(items, const zrhxDecimal*);
        int32_t itemIndicator = va_arg(items, int32_t);
        if (itemIndicator < 0) continue;
        // The null test must come first, as replaces hands current to the service.
        if (!current || replaces(service, status, order, current, item)) current = item;
    }
    if (!current) {
        *indicator = ZRHX_IND_NULL;
        return result;
    }
    *indicator = ZRHX_IND_DECIMAL;
    service->vt->copy(result, current);
    return result;
}

}  // namespace

extern "C" zrhxDecimal* zrhxDecPickVA(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrhxDecimal* result,
                                      zrhxIndicator* indicator, int32_t n, const zrhxDecimal* value1,
                                      int32_t indicator1, const zrhxDecimal* value2, int32_t indicator2,
                                      ...) {
    va_list items;
    va_start(items, indicator2);
    // The caller must pass exactly as many pairs as n says, or at least that many, since nothing
    // else marks the end of the list.
    pick(zrhx, gcb, Order::Straight, result, indicator, n, value1, indicator1, value2, indicator2, items);
    va_end(items);
    return result;
}

extern "C" zrhxDecimal* zrhxDecPickSwappedVA(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrhxDecimal* result,
                                             zrhxIndicator* indicator, int32_t n, const zrhxDecimal* value1,
                                             int32_t indicator1, const zrhxDecimal* value2,
                                             int32_t indicator2, ...) {
    va_list items;
    va_start(items, indicator2);
    pick(zrhx, gcb, Order::Swapped, result, indicator, n, value1, indicator1, value2, indicator2, items);
    va_end(items);
    return result;
}

extern "C" zrhxDecimal* zrhxDecSumVA(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, zrhxDecimal* result,
                                     zrhxIndicator* indicator, int32_t n, const zrhxDecimal* value1,
                                     int32_t indicator1, const zrhxDecimal* value2, int32_t indicator2,
                                     ...) {
    zrdecnm* service = serviceOf(zrhx);
    // Returning here is possible without va_end because the list has not been started yet.
    if (!service) {
        *indicator = ZRHX_IND_NULL;
        return result;
    }
    zrdecnmStatus* status = statusOf(service, gcb);
    // A sum starts from a clear status: what an earlier operation left in
    // the context says nothing about this one.
    service->vt->resetStatus(status);
    // The sum is made apart from the result, which may be one of the items.
    zrhxDecimal sum{};
    bool any = false;
    // The first present item is copied, not added to zero, so a sum of one value is that value
    // with no arithmetic done. For 2.50, a missing item and 1.25, the copy gives 2.50 and one
    // addition gives 3.75.
    auto take = [&](const zrhxDecimal* item) {
        if (!any) service->vt->copy(&sum, item);
        else service->vt->add(&sum, &sum, item, status);
        any = true;
    };
    if (indicator1 >= 0) take(value1);
    if (indicator2 >= 0) take(value2);
    va_list items;
    va_start(items, indicator2);
    for (int32_t i = 0; i < n; ++i) {
        const auto* item = va_arg(items, const zrhxDecimal*);
        int32_t itemIndicator = va_arg(items, int32_t);
        if (itemIndicator >= 0) take(item);
    }
    va_end(items);
    if (!any) {
        *indicator = ZRHX_IND_NULL;
        return result;
    }
    // The result is written even when an addition failed, and only the indicator then says null.
    // The status is not reset between additions, so it is tested once for the whole sum.
    service->vt->copy(result, &sum);
    *indicator = service->vt->testStatus(status, ZRDECNM_ERRORS) != 0 ? ZRHX_IND_NULL : ZRHX_IND_DECIMAL;
    return result;
}

extern "C" int32_t zrhxDecInListVA(zrhxGlobalBlock* zrhx, zrhxGcb* gcb, int32_t n, const zrhxDecimal* value,
                                   int32_t indicator, ...) {
    zrdecnm* service = serviceOf(zrhx);
    // The status is needed for comparisons alone. Without a service a missing value can still be
    // matched, but a present one is never found.
    zrdecnmStatus* status = service ? statusOf(service, gcb) : nullptr;
    int32_t found = 0;
    va_list items;
    va_start(items, indicator);
    // Stops at the first match; the remaining pairs may stay unread, as va_end does not need the
    // list used up.
    for (int32_t i = 0; i < n && !found; ++i) {
        const auto* item = va_arg(items, const zrhxDecimal*);
        int32_t itemIndicator = va_arg(items, int32_t);
        // Here a missing value equals a missing item: indicator -1 against items with indicators 0
        // and -1 is found at the second. A present value skips missing items and matches when the
        // comparison gives zero.
        if (indicator < 0) {
            found = itemIndicator < 0;
        } else if (itemIndicator >= 0 && service) {
            zrhxDecimal comparison;
            service->vt->compare(&comparison, value, item, status);
            found = service->vt->isZero(&comparison) != 0;
        }
    }
    va_end(items);
    return found;
}
