#pragma once
// The host names looked up during one run of the control, shared by the run's file and segment threads:
// the first connection to a name starts its lookup (on a thread of its own, see HostLookup) and every
// other connection to it waits for that same lookup, or takes its address once it is known. A lookup
// that found nothing is not kept, so that a retry asks the system again. Each run has a cache of its own:
// an address that changed between runs is looked up anew.
#include <map>
#include <memory>
#include <string>

#include "downloadcontrol/CriticalSection.h"
#include "downloadcontrol/net/HostLookup.h"

class HostLookupCache {
public:
    // The lookup of `name`: the one started earlier, unless it ended without an address, else one started
    // now with `resolver`; nullptr when no thread can be made for it.
    std::shared_ptr<HostLookup> lookUp(const std::string& name, HostLookup::Resolver resolver);

private:
    CriticalSection lock_;
    std::map<std::string, std::shared_ptr<HostLookup>> lookups_;
};
