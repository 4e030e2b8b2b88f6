// What both implementations of the class folder share: the filter that tests put between the
// folder and the class files' code.
#include "class_folder.h"

#include <utility>

namespace {

std::function<void(const std::string&, FolderEntry&)>& EntryFilter()
{
    static std::function<void(const std::string&, FolderEntry&)> filter;
    return filter;
}

} // namespace

void SetFolderEntryFilter(std::function<void(const std::string& name, FolderEntry&)> filter)
{
    EntryFilter() = std::move(filter);
}

FolderEntry LookAt(const OpenClassFolder& folder, const std::string& name)
{
    FolderEntry entry = folder.Look(name);
    if (EntryFilter() && entry.What != FolderEntry::Kind::Free &&
        entry.What != FolderEntry::Kind::Unknown)
        EntryFilter()(name, entry);
    return entry;
}
