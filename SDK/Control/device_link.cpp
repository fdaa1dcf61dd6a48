// Finding and opening the robot's node, and the shadowed transfers over it.
#include "SDK/Control/device_link.h"

#include <mutex>
#include <new>
#include <set>

#include "platform/device/device_root.h"

namespace {

// The standard USB device setup class: the class whose first device would be restarted to
// wake the USB stack when the robot's interface set cannot be read.
constexpr GUID kUsbSetupClass = {0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

std::mutex& LinksLock()
{
    static std::mutex lock;
    return lock;
}

std::set<const DeviceLink*>& Links()
{
    static std::set<const DeviceLink*> links;
    return links;
}

}  // namespace

DeviceLink::DeviceLink()
{
    std::lock_guard<std::mutex> guard(LinksLock());
    Links().insert(this);
}

DeviceLink::~DeviceLink()
{
    std::lock_guard<std::mutex> guard(LinksLock());
    Links().erase(this);
}

namespace zoraz::control {

std::unique_ptr<DeviceLink> OpenDeviceLink()
{
    std::optional<std::vector<std::string>> interfaces = device::ListInterfaces(GUID_DEVINTERFACE_ZORAZ, nullptr);
    if (!interfaces) {
        // The set could not be read. The restart step never resets a device here; asking
        // again only shows whether the set is back, and this attempt fails either way.
        if (device::RestartFirstDeviceOfSetupClass(kUsbSetupClass))
            device::ListInterfaces(GUID_DEVINTERFACE_ZORAZ, nullptr);
        return nullptr;
    }
    if (interfaces->empty())
        return nullptr;
    // Only the first interface is used: a second robot is ignored.
    device::DeviceNode node = device::DeviceNode::Open(device::NodePath(interfaces->front()), nullptr);
    if (!node.IsOpen())
        return nullptr;
    std::unique_ptr<DeviceLink> link(new (std::nothrow) DeviceLink);
    if (link)
        link->node = std::move(node);
    return link;
}

bool IsLiveLink(const DeviceLink* link)
{
    std::lock_guard<std::mutex> guard(LinksLock());
    return link != nullptr && Links().count(link) != 0;
}

int WriteCommand(DeviceLink* link, uint8_t code, uint8_t value)
{
    if (link == nullptr || !link->node.WriteReport(MakeReport(code, value)))
        return kTransferFailed;
    return kOk;
}

int WriteMerged(DeviceLink* link, uint8_t code, BitChange change)
{
    if (link == nullptr)
        return kTransferFailed;
    uint8_t& shadow = code == kCmdHands ? link->handShadow : link->motorShadow;
    const uint8_t merged = MergeBits(shadow, change);
    if (!link->node.WriteReport(MakeReport(code, merged)))
        return kTransferFailed;
    shadow = merged;
    return kOk;
}

int ReadStatusReport(DeviceLink* link, StatusReport* report)
{
    if (link == nullptr || !link->node.ReadReport(report))
        return kTransferFailed;
    return kOk;
}

}  // namespace zoraz::control
