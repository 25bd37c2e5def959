/*
 * Resolves one host name on its own thread so that the caller can stop waiting at any time. start
 * makes a shared lookup and hands the thread an args record that holds a share of it and a
 * reference to this module. run writes the outcome, publishes it through the atomic flag and the
 * event, drops the args, then frees the module reference as it exits. wait checks the flag before
 * asking the system.
 */
#include "downloadcontrol/net/HostLookup.h"

#include <cstring>

namespace {

// What the lookup thread owns: its share of the lookup and a reference to the module that holds its code,
// which the module may otherwise lose while the thread still runs (a host frees unused libraries).
struct LookupThreadArgs {
    // Keeps the lookup alive for the thread even if every caller has let it go.
    std::shared_ptr<HostLookup> lookup;
    // A reference taken on this module, which the thread releases as it exits.
    HMODULE module = nullptr;
};

}  // namespace

bool HostLookup::systemResolver(const char* name, in_addr& address) {
    const hostent* entry = ::gethostbyname(name);
    // Only an IPv4 entry with at least one address counts; only the first address is copied.
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) {
        return false;
    }
    std::memcpy(&address, entry->h_addr_list[0], sizeof(address));
    return true;
}

// A manual-reset event that starts unset: once set, it stays set for every waiter.
HostLookup::HostLookup(const std::string& name, Resolver resolver)
    : name_(name), resolver_(resolver), endedEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

std::shared_ptr<HostLookup> HostLookup::start(const std::string& name, Resolver resolver) {
    auto lookup = std::make_shared<HostLookup>(name, resolver);
    if (!lookup->endedEvent_.valid()) {
        return nullptr;
    }
    auto args = std::make_unique<LookupThreadArgs>();
    args->lookup = lookup;
    // Takes a reference on the module that holds run, so its code stays loaded while the thread
    // runs.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&HostLookup::run),
                       &args->module);
    ScopedHandle thread(CreateThread(nullptr, 0, &HostLookup::run, args.get(), 0, nullptr));
    if (!thread.valid()) {
        // Without a thread nobody else will release the reference taken above.
        if (args->module) {
            FreeLibrary(args->module);
        }
        return nullptr;
    }
    // The thread now owns the args and deletes them itself.
    args.release();
    return lookup;
}

DWORD WINAPI HostLookup::run(void* parameter) {
    HMODULE module = nullptr;
    {
        // The args, and with them the thread's share of the lookup, are destroyed at the end of
        // this scope, before the module is freed.
        std::unique_ptr<LookupThreadArgs> args(static_cast<LookupThreadArgs*>(parameter));
        HostLookup& lookup = *args->lookup;
        lookup.resolved_ = lookup.resolver_(lookup.name_.c_str(), lookup.address_);
        // The outcome is written before the flag and the event, so anyone who sees either also
        // sees resolved_ and address_.
        lookup.ended_.store(true, std::memory_order_release);
        SetEvent(lookup.endedEvent_.get());
        module = args->module;
    }
    if (module) {
        // Releases the module and ends the thread without returning into code that may be
        // unloaded.
        FreeLibraryAndExitThread(module, 0);
    }
    return 0;
}

bool HostLookup::wait(DWORD milliseconds) const {
    // ended() answers without a system call once the lookup is over.
    return ended() || WaitForSingleObject(endedEvent_.get(), milliseconds) == WAIT_OBJECT_0;
}
