// The kernel's module slots: one reference per loaded module, in load-slot order.
#pragma once

#include <vector>

#include "interfaces/module.h"
#include "platform/com/comptr.h"

namespace zoraz::kernel {

// A slot array in which a null module marks a free slot: a free slot is reused first (lowest
// first) and the array grows 8 slots at a time. Modules are told apart by pointer here; the
// kernel finds them by class id through a snapshot, because asking a module calls out of the
// kernel and a call out may change the slots.
class ModuleSlots {
public:
    // Stores `module` in the first free slot. Throws std::bad_alloc before changing anything.
    void Store(const ComPtr<IModule>& module);

    bool Contains(IModule* module) const;

    // Clears the slot that holds `module` and hands back its reference (null when none), so the
    // caller decides when the module's last release happens.
    ComPtr<IModule> Take(IModule* module);

    // Marks a module whose removal is under way: it stays loaded and findable until its slot
    // is cleared, but neither counts as loaded for AddModule nor can be removed twice.
    void SetRemoving(IModule* module, bool removing);
    bool IsRemoving(IModule* module) const;

    // The loaded modules in slot order, each with a reference of its own: what the kernel walks
    // while it calls out, so that modules added or removed meanwhile cannot upset the walk.
    std::vector<ComPtr<IModule>> Loaded() const;

    // Empties every slot, then releases the modules in slot order. The slots are empty before
    // the first release, so a module that calls back while it goes sees no stale slot.
    void ReleaseAll();

private:
    struct Slot {
        ComPtr<IModule> module;
        bool removing = false;
    };
    Slot* Find(IModule* module);
    const Slot* Find(IModule* module) const;

    std::vector<Slot> slots_;
};

}  // namespace zoraz::kernel
