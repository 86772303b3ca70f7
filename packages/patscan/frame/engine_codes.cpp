/*
 * Maps a negative engine result to a message code, the way to report it and whether the expression
 * text goes with it, then sends that message for an instance. The mapping touches no instance, so
 * it can be used without reporting.
 */
#include "frame/engine_codes.h"

#include "zr/regex.h"

namespace pkg {

EngineMessage engineMessage(int64_t engineCode, bool substitution) {
    switch (engineCode) {
        case ZREPCRE_NOT_COMPILED: return {kNoExpression, Via::ReportAlt, false};
        case ZREPCRE_NO_MATCH_STATE: return {kNoCurrentMatch, Via::ReportAlt, false};
        case ZREPCRE_WRONG_ENCODING: return {kWrongEncoding, Via::Report, false};
        case ZREPCRE_BAD_EXPRESSION: return {kBadExpression, Via::Report, true};
        case ZREPCRE_NO_MEMORY: return {kNoMemory, Via::ReportAlt, false};
        case ZREPCRE_LIMIT: return {kLimitReached, Via::Report, true};
        case ZREPCRE_BAD_TEXT: return {kBadExpressionText, Via::Report, true};
        case ZREPCRE_GROUP_RANGE: return {kGroupRange, Via::Report, false};
        case ZREPCRE_NEGATIVE_OFFSET: return {kNegativeOffset, Via::Report, false};
        case ZREPCRE_BAD_TIMES: return {kBadTimes, Via::Report, false};
        // Without substitution, -220 leaves the switch and ends as kEngineFailed, like the
        // unlisted -208.
        case ZREPCRE_NOT_SUBSTITUTION:
            if (substitution) return {kNotSubstitution, Via::Report, false};
            break;
        default: break;
    }
    return {kEngineFailed, Via::Report, false};
}

void reportEngineCode(const PackageConfig& config, PatscanInstance* instance, int64_t engineCode) {
    EngineMessage message = engineMessage(engineCode, config.substitution);
    MessageText text = makeMessageText(instance, nullptr);
    if (message.withText)
        report(instance, message.via, message.code, text.length, text.text);
    else
        report(instance, message.via, message.code);
    // The text is made before withText is looked at, so it has to be released after either form of
    // report.
    releaseMessageText(text);
}

}  // namespace pkg
