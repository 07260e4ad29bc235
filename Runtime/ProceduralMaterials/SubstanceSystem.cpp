/*
 * Generates textures on a worker thread and hands the images back to the main thread.
 * SetInputValue collects values in a request on m_Pending, QueueGeneration passes the request to
 * m_Queue, and materials without a kit handle go to m_LoadList to be packed first. RunWorkerTurn
 * works through the load list, then the queue, and appends requests to m_Results, where Update
 * uploads and deletes them. Queueing does not wake the worker; Update does. Nested locks keep a
 * fixed order: animation, removal, load; and pending, queue, job.
 */
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "Host/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralPacking.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"

namespace SubstanceSystemCpp
{
SubstanceSystem* g_System = nullptr;

void SleepOneMillisecond()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Compares pointers: materials that share one linked package are equal here, and a material is
// equal to itself.
bool SameLinkedData(const ProceduralMaterial& a, const ProceduralMaterial& b)
{
    return a.GetLinkedData() == b.GetLinkedData();
}
} // namespace SubstanceSystemCpp

// Null before CreateSubstanceSystem and after DestroySubstanceSystem.
SubstanceSystem* GetSubstanceSystem()
{
    return SubstanceSystemCpp::g_System;
}

SubstanceSystem* CreateSubstanceSystem()
{
    if (SubstanceSystemCpp::g_System == nullptr)
        SubstanceSystemCpp::g_System = new SubstanceSystem();
    return SubstanceSystemCpp::g_System;
}

void DestroySubstanceSystem()
{
    delete SubstanceSystemCpp::g_System;
    SubstanceSystemCpp::g_System = nullptr;
}

SubstanceSystem::SubstanceSystem()
{
    substanceContextInit(&m_KitContext);
    // The count starts at 0, so a started worker sleeps until the first post.
    sem_init(&m_WakeSemaphore, 0, 0);
}

SubstanceSystem::~SubstanceSystem()
{
    // The worker uses the lists, the semaphore and the kit context, so it has to be joined before
    // any of them goes away.
    StopWorker();
    FreeList(m_Pending);
    FreeList(m_Queue);
    FreeList(m_Results);
    sem_destroy(&m_WakeSemaphore);
    if (m_KitContext != nullptr)
        substanceContextRelease(m_KitContext);
}

// Deletes from the front until only the list head is left. This relies on a request leaving its
// list when it is deleted. Except in the destructor, where the worker is gone, the caller holds
// the list's lock.
void SubstanceSystem::FreeList(SubstanceListNode& list)
{
    while (list.IsInList())
        delete static_cast<SubstanceRequest*>(list.next);
}

// The head is no request; reaching it again ends the walk. Call it with the list's lock held, and
// use the result only under that lock, since another thread may delete or move the request
// afterwards.
SubstanceRequest* SubstanceSystem::FindRequest(SubstanceListNode& list, const ProceduralMaterial& material)
{
    for (SubstanceListNode* node = list.next; node != &list; node = node->next)
        if (static_cast<SubstanceRequest*>(node)->material == &material)
            return static_cast<SubstanceRequest*>(node);
    return nullptr;
}

bool SubstanceSystem::IsIdle() const
{
    auto empty = [](Mutex& lock, const SubstanceListNode& list)
    {
        Mutex::AutoLock guard(lock);
        return !list.IsInList();
    };
    if (!empty(m_PendingLock, m_Pending) || !empty(m_QueueLock, m_Queue) || !empty(m_ResultsLock, m_Results))
        return false;
    {
        Mutex::AutoLock lock(m_JobLock);
        if (m_CurrentJob != nullptr)
            return false;
    }
    Mutex::AutoLock lock(m_LoadLock);
    return m_LoadList.empty();
}

void SubstanceSystem::Wake()
{
    int expected = 0;
    // Only the change from 0 to 1 posts, so many calls before the worker's next turn add up to a
    // single post. RunWorkerTurn sets the flag back.
    if (!m_WakeFlag.compare_exchange_strong(expected, 1, std::memory_order_seq_cst))
        return;
    if (sem_post(&m_WakeSemaphore) != 0)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Failed to %s a semaphore (errno:%d)\n", "post to", errno);
        ErrorString(message);
        return;
    }
    m_WakePosts.fetch_add(1);
}

void SubstanceSystem::Update(bool quitting)
{
    // Comes before the pending list is emptied. The queueing methods never wake the worker
    // themselves, so queued work starts with this call.
    if (!IsIdle())
        Wake();
    {
        Mutex::AutoLock lock(m_PendingLock);
        // Drops requests that QueueGeneration did not pick up. A value that SetInputValue put on
        // the pending list is therefore lost unless generation is queued before the next Update.
        FreeList(m_Pending);
    }
    // Animation stands still while WaitForCurrentLoad calls Update in its loop, and when quitting.
    if (!m_Waiting && !quitting)
    {
        Mutex::AutoLock lock(m_AnimationLock);
        const float time = m_Clock != nullptr ? float(m_Clock()) : 0.0f;
        for (size_t i = 0; i < m_Animated.size(); ++i)
            ProceduralMaterial::UpdateAnimation(*m_Animated[i], time);
    }
    // The first result is free; each further one uses up one unit.
    int allowance = kIntegrationLimit;
    bool first = true;
    for (;;)
    {
        SubstanceRequest* result = nullptr;
        {
            Mutex::AutoLock lock(m_ResultsLock);
            // With a limit of N, one call uploads at most N + 1 results; the rest wait for the
            // next call.
            if (!m_Results.IsInList() || (!first && allowance <= 0))
                break;
            result = static_cast<SubstanceRequest*>(m_Results.next);
            // The result is taken out under the lock but uploaded after its release, so the worker
            // can append more during the upload.
            result->Unlink();
        }
        if (!first)
            --allowance;
        first = false;
        for (auto& [texture, image] : result->outputs)
            texture->UploadGeneratedData(image);
        delete result;
    }
    if (quitting)
    {
        Mutex::AutoLock lock(m_QueueLock);
        // Queued requests that the worker has not taken yet are given up.
        FreeList(m_Queue);
    }
}

bool SubstanceSystem::IsCurrentLoadDone()
{
    // Work counts as part of the load when its material carries the current loading id; other
    // materials do not hold up the answer.
    const int current = GetCurrentLoadingID();
    auto ofCurrentLoad = [current](const ProceduralMaterial* m) { return m->GetLoadingID() == current; };
    auto listHasCurrent = [&](SubstanceListNode& list)
    {
        for (SubstanceListNode* node = list.next; node != &list; node = node->next)
            if (ofCurrentLoad(static_cast<SubstanceRequest*>(node)->material))
                return true;
        return false;
    };
    {
        // The load list is checked first and the results last, the same way a loaded material
        // travels. ProcessLoadList appends the result before it removes the material, so this path
        // leaves no gap between the two checks.
        Mutex::AutoLock lock(m_LoadLock);
        if (std::any_of(m_LoadList.begin(), m_LoadList.end(), ofCurrentLoad))
            return false;
    }
    {
        Mutex::AutoLock lock(m_PendingLock);
        if (listHasCurrent(m_Pending))
            return false;
    }
    {
        Mutex::AutoLock lock(m_QueueLock);
        if (listHasCurrent(m_Queue))
            return false;
    }
    {
        Mutex::AutoLock lock(m_JobLock);
        if (m_CurrentJob != nullptr && ofCurrentLoad(m_CurrentJob->material))
            return false;
    }
    Mutex::AutoLock lock(m_ResultsLock);
    return !listHasCurrent(m_Results);
}

void SubstanceSystem::WaitForCurrentLoad(SubstanceLoadProgress* progress)
{
    m_Waiting = true;
    size_t noted;
    {
        Mutex::AutoLock lock(m_LoadLock);
        noted = m_LoadList.size();
    }
    if (progress != nullptr)
        progress->total += float(noted);
    while (!IsCurrentLoadDone())
    {
        // Results leave m_Results only through Update. A main thread that merely slept here would
        // wait for itself; any other thread depends on the main thread to go on updating.
        if (CurrentThreadIsMainThread())
            Update(false);
        if (progress != nullptr)
        {
            size_t now;
            {
                Mutex::AutoLock lock(m_LoadLock);
                now = m_LoadList.size();
            }
            // Counts only a shrinking list. With a total of 4 and a weight of 0.5, going from 4 to
            // 3 materials makes done 1 and the output 1 * 0.5 / 4 = 0.125.
            if (now < noted)
                progress->done += float(noted - now);
            // Materials that join during the wait do not raise the total, so done could otherwise
            // pass it.
            progress->done = std::min(progress->done, progress->total);
            if (progress->output != nullptr)
                *progress->output =
                    progress->total == 0.0f ? 1.0f : progress->done * progress->weight / progress->total;
            noted = now;
        }
        SubstanceSystemCpp::SleepOneMillisecond();
    }
    m_Waiting = false;
}

void SubstanceSystem::SetInputValue(ProceduralMaterial& material, const std::string& name,
                                    const SubstanceInputValue& value)
{
    if (material.IsBroken())
        return;
    // Without a handle there is nothing to render yet, so the value goes straight into the
    // material and is sent when the material is generated after packing.
    if (!material.HasKitHandle())
    {
        ProceduralMaterial::ApplyInputValue(material, name, value);
        return;
    }
    {
        Mutex::AutoLock lock(m_QueueLock);
        if (SubstanceRequest* queued = FindRequest(m_Queue, material))
        {
            // Joins the request that is already waiting. Values are kept by input name, so the
            // last one set before the worker takes the request wins.
            queued->inputValues[name] = value;
            return;
        }
    }
    {
        Mutex::AutoLock lock(m_PendingLock);
        if (SubstanceRequest* pending = FindRequest(m_Pending, material))
        {
            pending->inputValues[name] = value;
            return;
        }
    }
    {
        Mutex::AutoLock lock(m_LoadLock);
        if (std::find(m_LoadList.begin(), m_LoadList.end(), &material) != m_LoadList.end())
        {
            // A linked material can still be on the load list; its generation reads the material's
            // own inputs, so the value is stored there.
            ProceduralMaterial::ApplyInputValue(material, name, value);
            return;
        }
    }
    // No request exists yet. The new one waits on the pending list until QueueGeneration is
    // called.
    auto* request = new SubstanceRequest();
    request->material = &material;
    request->inputValues[name] = value;
    Mutex::AutoLock lock(m_PendingLock);
    request->InsertBefore(m_Pending);
}

void SubstanceSystem::QueueGeneration(ProceduralMaterial& material)
{
    if (material.IsBroken())
        return;
    if (!material.HasKitHandle())
    {
        const int behavior = material.GetLoadingBehavior();
        if (IsPlayMode() && (behavior == 0 || behavior == 5))
            material.AddFlags(kProceduralGeneratedWhileIdle);
        QueueForLoad(material);
        return;
    }
    {
        Mutex::AutoLock lock(m_QueueLock);
        // One waiting request is enough, since later values are merged into it. The queue lock is
        // released before the pending lock is taken; below they nest as pending, then queue, and
        // the opposite nesting here could deadlock two callers.
        if (FindRequest(m_Queue, material) != nullptr)
            return;
    }
    Mutex::AutoLock pendingLock(m_PendingLock);
    SubstanceRequest* request = FindRequest(m_Pending, material);
    if (request == nullptr)
    {
        // No values were collected, so the material is generated again from the inputs it has.
        request = new SubstanceRequest();
        request->material = &material;
    }
    Mutex::AutoLock queueLock(m_QueueLock);
    // Inserting before the head puts the request at the end, so requests are served in order. Both
    // locks are held, so a check of pending and then queue cannot miss it.
    request->InsertBefore(m_Queue);
}

void SubstanceSystem::QueueForLoad(ProceduralMaterial& material)
{
    if (material.IsBroken() || material.HasKitHandle())
        return;
    {
        Mutex::AutoLock lock(m_PendingLock);
        if (SubstanceRequest* pending = FindRequest(m_Pending, material))
        {
            // The load path does not look at pending requests, so their values are moved into the
            // material before the request is deleted.
            for (const auto& [name, value] : pending->inputValues)
                ProceduralMaterial::ApplyInputValue(material, name, value);
            delete pending;
        }
    }
    Mutex::AutoLock lock(m_LoadLock);
    if (std::find(m_LoadList.begin(), m_LoadList.end(), &material) == m_LoadList.end())
        m_LoadList.push_back(&material);
}

void SubstanceSystem::RegisterAnimated(ProceduralMaterial& material)
{
    if ((material.GetFlags() & kProceduralAnimated) == 0)
        return;
    Mutex::AutoLock lock(m_AnimationLock);
    // A second entry would update the animation twice per Update.
    if (std::find(m_Animated.begin(), m_Animated.end(), &material) == m_Animated.end())
        m_Animated.push_back(&material);
}

void SubstanceSystem::RemoveMaterial(ProceduralMaterial& material)
{
    // The flag is set at the end, which makes a repeated call do nothing.
    if ((material.GetFlags() & kProceduralRemoved) != 0)
        return;
    {
        Mutex::AutoLock animation(m_AnimationLock);
        m_Animated.erase(std::remove(m_Animated.begin(), m_Animated.end(), &material), m_Animated.end());
        // ProcessLoadList holds this lock for its whole run and works on a copy of the list. Once
        // the lock is obtained, no such copy with this material is in use.
        Mutex::AutoLock removal(m_RemovalLock);
        Mutex::AutoLock load(m_LoadLock);
        m_LoadList.erase(std::remove(m_LoadList.begin(), m_LoadList.end(), &material), m_LoadList.end());
    }
    {
        Mutex::AutoLock lock(m_QueueLock);
        while (SubstanceRequest* queued = FindRequest(m_Queue, material))
            delete queued;
    }
    m_JobLock.Lock();
    // Waits for any job on the same linked data, not just this material's, because the kit handle
    // may be shared. The lock is released during the sleep; otherwise the worker could never clear
    // m_CurrentJob.
    while (m_CurrentJob != nullptr && SubstanceSystemCpp::SameLinkedData(*m_CurrentJob->material, material))
    {
        m_JobLock.Unlock();
        SubstanceSystemCpp::SleepOneMillisecond();
        m_JobLock.Lock();
    }
    m_JobLock.Unlock();
    {
        Mutex::AutoLock lock(m_ResultsLock);
        // A loop, because several finished results of one material can be waiting for upload.
        while (SubstanceRequest* result = FindRequest(m_Results, material))
            delete result;
    }
    {
        Mutex::AutoLock lock(m_LastMaterialLock);
        if (m_LastMaterial == &material)
            m_LastMaterial = nullptr;
    }
    material.AddFlags(kProceduralRemoved);
}

// Ownership passes to the list; Update or the destructor deletes the request.
void SubstanceSystem::AppendResult(SubstanceRequest* request)
{
    Mutex::AutoLock lock(m_ResultsLock);
    request->InsertBefore(m_Results);
}

void SubstanceSystem::AppendResultForTests(SubstanceRequest* request)
{
    AppendResult(request);
}

void SubstanceSystem::Generate(ProceduralMaterial& material, SubstanceRequest& request)
{
    SubstanceLinkedData* linked = material.GetLinkedData();
    // Leaves the request without outputs. The callers still append it, and Update then deletes it
    // without an upload.
    if (linked == nullptr || linked->handle == nullptr)
        return;
    {
        Mutex::AutoLock lock(m_LastMaterialLock);
        m_LastMaterial = &material;
    }
    // The handle may be shared: every input of this material is sent again.
    {
        // Held over the whole loop so that the kit gets one consistent set of values.
        Mutex::AutoLock lock(GetProceduralInputLock());
        for (const SubstanceInput& input : material.m_Inputs)
            if (input.internalIndex != 0xFFFFFFFFu)
                substanceHandleSetInputValue(linked->handle, input.internalIndex, input.value.scalar);
    }
    // Sizes are stored as powers of two: 10 gives 1024, and 15 is clamped to 12 and gives 4096.
    const int width = 1 << std::clamp(material.m_Width, 0, 12);
    const int height = 1 << std::clamp(material.m_Height, 0, 12);
    for (ProceduralTexture* texture : material.GetTexturePointers())
    {
        if (texture == nullptr)
            continue;
        SubstanceImage image;
        // 0 asks for the full mip chain, 1 for the top level only.
        if (substanceHandleRenderOutput(linked->handle, texture->GetLinkedOutputID(), width, height,
                                        material.m_GenerateMipmaps ? 0 : 1, &image) != kSubstanceOK)
            continue;
        // The entry is created only after a successful render, so a failed output is not uploaded
        // and its texture keeps the image it shows.
        SubstanceGeneratedImage& generated = request.outputs[texture];
        generated.pixels = std::move(image.pixels);
        generated.width = uint16_t(image.width);
        generated.height = uint16_t(image.height);
        generated.mipCount = uint8_t(image.mipCount);
    }
}

void SubstanceSystem::ProcessLoadList()
{
    // Removal waits on this lock while the load list is linked and generated.
    Mutex::AutoLock removal(m_RemovalLock);
    std::vector<ProceduralMaterial*> materials;
    {
        Mutex::AutoLock lock(m_LoadLock);
        // Copied so that the load lock is free during packing and rendering. Materials added in
        // the meantime stay on the list for a later turn.
        materials = m_LoadList;
    }
    if (materials.empty())
        return;
    // A material linked since it joined the list (a fixed input changed) keeps its record.
    std::vector<ProceduralMaterial*> unlinked;
    for (ProceduralMaterial* material : materials)
        if (!material->HasKitHandle())
            unlinked.push_back(material);
    PackSubstances(unlinked);
    for (ProceduralMaterial* material : materials)
    {
        // A material that still has no handle after packing gets no result, but leaves the list
        // all the same, so that a waiting load can end.
        if (material->HasKitHandle())
        {
            auto* request = new SubstanceRequest();
            request->material = material;
            Generate(*material, *request);
            // Must come before the removal from the load list; in the opposite order
            // IsCurrentLoadDone could find the material in neither place and report the load as
            // finished.
            AppendResult(request);
        }
        Mutex::AutoLock lock(m_LoadLock);
        m_LoadList.erase(std::remove(m_LoadList.begin(), m_LoadList.end(), material), m_LoadList.end());
    }
}

void SubstanceSystem::RunWorkerTurn()
{
    int expected = 1;
    // Cleared before any work is looked at, so a Wake during this turn posts again and work added
    // late gets another turn.
    m_WakeFlag.compare_exchange_strong(expected, 0, std::memory_order_seq_cst);
    ProcessLoadList();
    for (;;)
    {
        SubstanceRequest* job = nullptr;
        {
            Mutex::AutoLock queue(m_QueueLock);
            if (!m_Queue.IsInList())
                break;
            job = static_cast<SubstanceRequest*>(m_Queue.next);
            // Taken inside the queue lock, so a check of the queue and then the current job finds
            // the request in one of them.
            Mutex::AutoLock lock(m_JobLock);
            job->Unlink();
            m_CurrentJob = job;
        }
        // Generate reads the values from the material and not from the request, so they have to be
        // applied first.
        for (const auto& [name, value] : job->inputValues)
            ProceduralMaterial::ApplyInputValue(*job->material, name, value);
        Generate(*job->material, *job);
        {
            Mutex::AutoLock lock(m_JobLock);
            m_CurrentJob = nullptr;
        }
        AppendResult(job);
    }
}

void SubstanceSystem::WorkerLoop()
{
    while (!m_StopWorker.load())
    {
        // A signal can interrupt the wait without a post; it is then simply started again.
        while (sem_wait(&m_WakeSemaphore) != 0 && errno == EINTR)
        {
        }
        // StopWorker posts only to end the wait, so the flag is tested again before any work
        // starts.
        if (m_StopWorker.load())
            break;
        RunWorkerTurn();
    }
}

void SubstanceSystem::StartWorker()
{
    if (m_Worker.joinable())
        return;
    // Reset so that a worker can be started again after StopWorker.
    m_StopWorker = false;
    m_Worker = std::thread([this] { WorkerLoop(); });
}

void SubstanceSystem::StopWorker()
{
    if (!m_Worker.joinable())
        return;
    m_StopWorker = true;
    // Posts directly instead of through Wake, which would skip the post while the wake flag is
    // set. The stop flag is set first, so the woken worker sees it. The turn in progress is
    // finished before join returns.
    sem_post(&m_WakeSemaphore);
    m_Worker.join();
}
