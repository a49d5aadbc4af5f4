// The ports of a build without a display port: the headless one alone.
#include "tests/ui/port_contract/port_driver.h"

namespace
{
const PORT_DRIVER_ENTRY PORT_DRIVERS[] = {
    {"Headless", &MakeHeadlessDriver},
};
} // namespace

std::span<const PORT_DRIVER_ENTRY> PortDrivers()
{
    return PORT_DRIVERS;
}
