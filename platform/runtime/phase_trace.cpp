#include "platform/runtime/phase_trace.h"

#include "platform/runtime/services.h"
#include "platform/uefi/private/phase_trace.h"

namespace {

PhaseTraceProtocol* gListener;

}  // namespace

void OpenPhaseTrace() { gListener = LocateProtocol<PhaseTraceProtocol>(); }

void ClosePhaseTrace() { gListener = nullptr; }

TracedPhase::TracedPhase(const char* name) : name_(name) {
    if (gListener) gListener->Mark(name_, true);
}

TracedPhase::~TracedPhase() {
    if (gListener) gListener->Mark(name_, false);
}
