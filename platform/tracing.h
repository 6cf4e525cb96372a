#pragma once
// The recording side of trace.h, for the port and interrupt paths.

#include "platform/trace.h"

namespace pc {

extern bool tracing;
void record_port(const port_access& access);
void record_interrupt(const interrupt_call& call);

}  // namespace pc
