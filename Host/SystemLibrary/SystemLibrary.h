#pragma once

// A system library opened with dlopen when it is first needed, and the
// functions looked up in it. The host's wrappers keep what they found in
// tables of their own; this only opens, finds and says what was missing.

#include <initializer_list>
#include <string>

class SystemLibrary
{
public:
    // Opens the first of the files (sonames) that loads. On failure the
    // library is not open and Error() names the files and the loader's reasons.
    explicit SystemLibrary(std::initializer_list<const char*> files);
    // Closes the library unless it was kept.
    ~SystemLibrary();
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // False after any failure, so a run of look-ups can be checked once at its end.
    bool IsOpen() const { return m_Handle != nullptr; }
    // Empty while nothing failed; otherwise the first failure only.
    const std::string& Error() const { return m_Error; }

    // Sets entry to the function of that name and returns true. A missing
    // one sets Error() and closes the library, so no half of it is used;
    // that call and every one after a failure return false, entry untouched.
    template <class Function>
    bool Find(const char* name, Function& entry)
    {
        void* found = FindAddress(name);
        if (found == nullptr)
            return false;
        entry = reinterpret_cast<Function>(found);
        return true;
    }

    // Leaves the library open for the rest of the process, so the functions
    // found stay valid after this object is gone.
    void Keep() { m_Kept = true; }

private:
    void* FindAddress(const char* name);
    void Close();

    void* m_Handle = nullptr;
    std::string m_File; // the file that loaded, for the messages
    std::string m_Error;
    bool m_Kept = false;
};
