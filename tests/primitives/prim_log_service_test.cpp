#include <gtest/gtest.h>

#include <cstdarg>

#include "kernel/kernel.h"
#include "logging/log_service.h"

namespace {

zrLogMessage* formatMessage(zrLogger* logger, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    zrLogMessage* message = zrLogFormatV(logger, 0, format, 0, args);
    va_end(args);
    return message;
}

TEST(PrimLogService, RootAndNamedLoggersAreHandedOutAndRecorded) {
    zrhost::Kernel kernel;
    zrhost::LogService service;
    service.install(*kernel.mutableTable());
    auto* handle = static_cast<zrLogService*>(kernel.table()->logService);
    ASSERT_EQ(handle, service.handle());

    int anchor = 0;
    zrLogger* root = zrLogRoot(handle, &anchor, 11, 22);
    EXPECT_EQ(root, service.root().handle());
    ASSERT_EQ(service.rootCalls().size(), 1u);
    EXPECT_EQ(service.rootCalls()[0].moduleHandle, &anchor);
    EXPECT_EQ(service.rootCalls()[0].a, 11u);
    EXPECT_EQ(service.rootCalls()[0].b, 22u);

    zrLogger* put = zrLogGetLogger(handle, u"App.Rowkeep.HX3.Runtime.Put");
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put, zrLogGetLogger(handle, u"App.Rowkeep.HX3.Runtime.Put"));
    // Maps the handle back to its recorder, which must be the one the service finds under that
    // name.
    EXPECT_EQ(&zrhost::RecordingLogger::of(put), &service.logger(u"App.Rowkeep.HX3.Runtime.Put"));

    service.refuse(u"App.Rowkeep.zrhx.misc.any", true);
    EXPECT_EQ(zrLogGetLogger(handle, u"App.Rowkeep.zrhx.misc.any"), nullptr);
    // Requests are listed in order with repeats, and the refused one too. The direct lookup
    // through `service.logger` above adds no entry.
    EXPECT_EQ(service.requestedNames(),
              (std::vector<std::u16string>{u"App.Rowkeep.HX3.Runtime.Put", u"App.Rowkeep.HX3.Runtime.Put",
                                           u"App.Rowkeep.zrhx.misc.any"}));
}

TEST(PrimLogService, LoggerThresholdsEnableQueriesAndWrittenLines) {
    zrhost::RecordingLogger logger(u"t");
    logger.setThresholds(3, 1);
    EXPECT_EQ(logger.handle()->threshold, 3);
    EXPECT_EQ(logger.handle()->secondThreshold, 1);

    // The callback alone decides here: level 3 is refused although the threshold is also 3.
    logger.setEnabled([](int32_t level) { return level >= 4; });
    EXPECT_EQ(zrLogIsEnabled(logger.handle(), 3), 0);
    EXPECT_EQ(zrLogIsEnabled(logger.handle(), 4), 1);
    EXPECT_EQ(logger.enabledQueries(), 2);

    zrLogMessage* message = formatMessage(logger.handle(), u"line %d", 520);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(zrLogWrite(logger.handle(), 4, 0, 0, 0, "520", "zrhxu", 25, message, 0), 0u);
    auto lines = logger.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 4);
    EXPECT_EQ(lines[0].lineText, "520");
    EXPECT_EQ(lines[0].sourceText, "zrhxu");
    EXPECT_EQ(lines[0].kind, 25);
    // The line keeps the formatted text, with 520 already put in, not the format.
    EXPECT_EQ(lines[0].text, u"line 520");
    EXPECT_EQ(logger.texts(), std::vector<std::u16string>{u"line 520"});
}

}  // namespace
