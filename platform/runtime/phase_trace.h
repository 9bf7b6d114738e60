// Marks the phases of a long task for a listener that measures them, should one be installed.
#pragma once

// Looks for the listener; the marks go nowhere until it is found, and after ClosePhaseTrace.
void OpenPhaseTrace();
void ClosePhaseTrace();

// A phase lasts as long as its scope.
class TracedPhase {
public:
    explicit TracedPhase(const char* name);
    ~TracedPhase();
    TracedPhase(const TracedPhase&) = delete;
    TracedPhase& operator=(const TracedPhase&) = delete;

private:
    const char* name_;
};
