#include "program/string_setup.h"

namespace zrhost {

StringSetup::StringSetup(Program& program, zrNls* nls, EaaHost& eaa, const uint8_t* preloadMap, uint32_t options)
    : program_(program) {
    zrhxGlobalBlock* zrhx = program.globalBlock();
    zrhx->nls = nls;
    zrhx->hashFactory = eaa.hashFactory();
    zrhx->iteratorFactory = eaa.iteratorFactory();
    context_ = HX3StringContextCreate(zrhx, program.root(), preloadMap, options);
    program.instance()->stringContext = context_;
}

StringSetup::~StringSetup() {
    program_.instance()->stringContext = nullptr;
    HX3StringContextDestroy(context_);
}

}  // namespace zrhost
