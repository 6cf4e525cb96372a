/*
 * Appends port accesses and interrupt calls to two lists, which starting a trace empties and
 * stopping leaves readable.
 */
#include "platform/trace.h"

#include "platform/tracing.h"

namespace pc {
namespace {

std::vector<port_access>& ports() {
    static std::vector<port_access> v;
    return v;
}

std::vector<interrupt_call>& calls() {
    static std::vector<interrupt_call> v;
    return v;
}

}  // namespace

// The record functions append without testing this flag.
bool tracing = false;

void record_port(const port_access& access) {
    ports().push_back(access);
}
void record_interrupt(const interrupt_call& call) {
    calls().push_back(call);
}

void trace_start() {
    ports().clear();
    calls().clear();
    tracing = true;
}

void trace_stop() {
    tracing = false;
}

// Returns the live list, not a copy: later records can invalidate iterators, and the next start
// empties it.
const std::vector<port_access>& traced_ports() {
    return ports();
}
const std::vector<interrupt_call>& traced_interrupts() {
    return calls();
}

}  // namespace pc
