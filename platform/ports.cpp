// The port table: one reader and one writer for each of the 65536 ports, as
// the devices registered them. Unclaimed ports read FFh and ignore writes,
// like an empty bus.

#include "platform/ports.h"

#include <array>

#include "platform/device.h"
#include "platform/trace.h"
#include "platform/tracing.h"

namespace pc {
namespace {

uint8_t open_bus_read(uint16_t) {
    return 0xff;
}
void open_bus_write(uint16_t, uint8_t) {}

struct port_table {
    std::array<port_reader, 0x10000> readers;
    std::array<port_writer, 0x10000> writers;
    port_table() { clear(); }
    void clear() {
        readers.fill(open_bus_read);
        writers.fill(open_bus_write);
    }
};

port_table& table() {
    static port_table t;
    return t;
}

}  // namespace

void register_ports(uint16_t first, uint16_t last, port_reader reader, port_writer writer) {
    for (uint32_t p = first; p <= last; ++p) {
        table().readers[p] = reader != nullptr ? reader : open_bus_read;
        table().writers[p] = writer != nullptr ? writer : open_bus_write;
    }
}

void reset_ports() {
    table().clear();
}

}  // namespace pc

using namespace pc;

uint8_t inp(uint16_t port) {
    service_point();
    uint8_t value = table().readers[port](port);
    if (tracing) {
        record_port(port_access{port, value, false});
    }
    return value;
}

void outp(uint16_t port, uint8_t value) {
    service_point();
    if (tracing) {
        record_port(port_access{port, value, true});
    }
    table().writers[port](port, value);
}

uint16_t inpw(uint16_t port) {
    uint8_t low = inp(port);
    return make_word(inp(static_cast<uint16_t>(port + 1)), low);
}

void outpw(uint16_t port, uint16_t value) {
    outp(port, low_byte(value));
    outp(static_cast<uint16_t>(port + 1), high_byte(value));
}
