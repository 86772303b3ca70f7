/*
 * Fills the global block and the program instance with what string code finds there, and undoes
 * the instance's part on destruction. The global block is set before the string context is
 * created, since the context is given that block. The destructor clears each instance pointer
 * before it destroys the object behind it. The Program and the EaaHost must outlive this object,
 * as the destructor uses both.
 */
#include "program/string_setup.h"

namespace zrhost {
namespace {

constexpr int64_t kWorkUnits = 32767;

}  // namespace

StringSetup::StringSetup(Program& program, zrNls* nls, EaaHost& eaa, const uint8_t* preloadMap, uint32_t options)
    : program_(program), eaa_(eaa) {
    zrhxGlobalBlock* zrhx = program.globalBlock();
    zrhx->nls = nls;
    zrhx->hashFactory = eaa.hashFactory();
    zrhx->iteratorFactory = eaa.iteratorFactory();
    zrhx->locale = nls ? nls->vt->getLocale(nls) : nullptr;
    // A varying national descriptor for conversions that pass through UTF-16.
    work_.curlen = -1;
    work_.maxlen = kWorkUnits;
    work_.pool = zrhx->pool;
    work_.outcei = 25;
    work_.zrhx = zrhx;
    work_.gcb = program.root();
    program.instance()->workNStr = &work_;
    context_ = HX3StringContextCreate(zrhx, program.root(), preloadMap, options);
    program.instance()->stringContext = context_;
    // The cache of profiles that descriptor code keeps in the program instance.
    uint8_t parameters[56] = {};
    descriptorProfiles_ = eaa.hashFactory()->vt->create(eaa.hashFactory(), parameters, zrhx->hostHandle,
                                                        "HX3 descriptor profiles");
    program.instance()->descriptorProfiles = descriptorProfiles_;
}

StringSetup::~StringSetup() {
    program_.instance()->workNStr = nullptr;
    // The buffer goes back to the program's own pool, so this has to happen before the Program
    // releases that pool.
    if (work_.s) zrPoolFree(work_.pool, work_.s);
    program_.instance()->stringContext = nullptr;
    HX3StringContextDestroy(context_);
    program_.instance()->descriptorProfiles = nullptr;
    if (!descriptorProfiles_) return;
    // The cached profiles go with their cache.
    zreaiParameters parameters{0, descriptorProfiles_};
    zreaiFactory* iterators = eaa_.iteratorFactory();
    if (zreaiIterator* it = iterators->vt->create(iterators, &parameters, nullptr, "HX3 descriptor profiles")) {
        // A slot holds a profile pointer, possibly null. The iterator is released before the array
        // it walks.
        for (void* slot = it->vt->first(it); slot; slot = it->vt->next(it))
            if (auto* profile = *static_cast<zrnlsTP**>(slot)) zrRelease(profile);
        zrRelease(it);
    }
    zrRelease(descriptorProfiles_);
}

}  // namespace zrhost
