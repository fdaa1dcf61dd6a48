// The kernel's module slots.
#include "kernel/module_slots.h"

namespace zoraz::kernel {
namespace {
constexpr size_t kGrowth = 8;
}

// Lowest free slot first. When all are full, the array grows before anything is written, e.g. 8
// full slots become 16 and the module lands in slot 8.
void ModuleSlots::Store(const ComPtr<IModule>& module)
{
    for (Slot& slot : slots_) {
        if (!slot.module) {
            slot = Slot{module, false};
            return;
        }
    }
    const size_t first = slots_.size();
    slots_.resize(slots_.size() + kGrowth);  // may throw: nothing changed yet
    slots_[first] = Slot{module, false};
}

ModuleSlots::Slot* ModuleSlots::Find(IModule* module)
{
    // A null module never matches, although free slots hold null.
    for (Slot& slot : slots_)
        if (module != nullptr && slot.module.Get() == module)
            return &slot;
    return nullptr;
}

const ModuleSlots::Slot* ModuleSlots::Find(IModule* module) const
{
    // The const lookup shares the non-const one; it changes nothing.
    return const_cast<ModuleSlots*>(this)->Find(module);
}

bool ModuleSlots::Contains(IModule* module) const { return Find(module) != nullptr; }

ComPtr<IModule> ModuleSlots::Take(IModule* module)
{
    Slot* slot = Find(module);
    if (slot == nullptr)
        return nullptr;
    // Moving the reference out leaves the slot null, which frees it; the flag is cleared so a
    // reused slot starts unmarked.
    ComPtr<IModule> taken = std::move(slot->module);
    slot->removing = false;
    return taken;
}

void ModuleSlots::SetRemoving(IModule* module, bool removing)
{
    if (Slot* slot = Find(module))
        slot->removing = removing;
}

bool ModuleSlots::IsRemoving(IModule* module) const
{
    const Slot* slot = Find(module);
    return slot != nullptr && slot->removing;
}

std::vector<ComPtr<IModule>> ModuleSlots::Loaded() const
{
    std::vector<ComPtr<IModule>> loaded;
    // Every slot may be in use, so this is the largest size the snapshot can need.
    loaded.reserve(slots_.size());
    for (const Slot& slot : slots_)
        if (slot.module)
            loaded.push_back(slot.module);
    return loaded;
}

void ModuleSlots::ReleaseAll()
{
    std::vector<Slot> taken;
    taken.swap(slots_);
    for (Slot& slot : taken)
        slot.module.Reset();
}

}  // namespace zoraz::kernel
