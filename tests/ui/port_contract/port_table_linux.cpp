// The ports of the Linux build. A port joins the suite with one row here and its driver.
#include "tests/ui/port_contract/port_driver.h"

namespace
{
const PORT_DRIVER_ENTRY PORT_DRIVERS[] = {
    {"Headless", &MakeHeadlessDriver},
    {"Gtk", &MakeGtkDriver},
};
} // namespace

std::span<const PORT_DRIVER_ENTRY> PortDrivers()
{
    return PORT_DRIVERS;
}
