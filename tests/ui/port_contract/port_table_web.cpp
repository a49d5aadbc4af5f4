// The ports of the web build, in the browser's page. A port joins the suite with one row here and
// its driver.
#include "tests/ui/port_contract/port_driver.h"

namespace
{
const PORT_DRIVER_ENTRY PORT_DRIVERS[] = {
    {"Headless", &MakeHeadlessDriver},
    {"Web", &MakeWebDriver},
};
} // namespace

std::span<const PORT_DRIVER_ENTRY> PortDrivers()
{
    return PORT_DRIVERS;
}
