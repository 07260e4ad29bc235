#include "Host/SystemLibrary/SystemLibrary.h"

#include <dlfcn.h>

SystemLibrary::SystemLibrary(std::initializer_list<const char*> files)
{
    std::string names, reasons;
    for (const char* file : files)
    {
        // Local: the wrappers reach the library only through what they found,
        // and its symbols must not stand in for those of another loaded later.
        m_Handle = dlopen(file, RTLD_LAZY | RTLD_LOCAL);
        if (m_Handle != nullptr)
        {
            m_File = file;
            return;
        }
        const char* reason = dlerror();
        names += (names.empty() ? "" : " or ") + std::string(file);
        reasons += (reasons.empty() ? "" : "; ") + std::string(reason != nullptr ? reason : "no reason given");
    }
    m_Error = names.empty() ? std::string("no library file was named") : names + " could not be loaded: " + reasons;
}

SystemLibrary::~SystemLibrary()
{
    if (!m_Kept)
        Close();
}

void* SystemLibrary::FindAddress(const char* name)
{
    if (m_Handle == nullptr)
        return nullptr;
    void* found = dlsym(m_Handle, name);
    if (found == nullptr)
    {
        // Most often a library of another version than the one built against.
        m_Error = m_File + " lacks " + name;
        Close();
    }
    return found;
}

void SystemLibrary::Close()
{
    if (m_Handle != nullptr)
        dlclose(m_Handle);
    m_Handle = nullptr;
}
