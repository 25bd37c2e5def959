/*
 * Hands out one shared lookup per host name under a lock, starting a new one when none exists or
 * the previous one found nothing.
 */
#include "downloadcontrol/net/HostLookupCache.h"

std::shared_ptr<HostLookup> HostLookupCache::lookUp(const std::string& name, HostLookup::Resolver resolver) {
    CriticalSectionLock lock(lock_);
    std::shared_ptr<HostLookup>& lookup = lookups_[name];
    if (!lookup || (lookup->ended() && !lookup->resolved())) {
        lookup = HostLookup::start(name, resolver);
    }
    return lookup;
}
