#include "cli/batch_run.h"

#include "cli/dump_output.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tagskop {
namespace {

// A file's place in the run: its name, and once a worker is done with it,
// what it wrote and came to.
struct Slot {
    RunItem item;
    int index = 0;
    bool done = false; // under the pool's lock
    CapturedOutput capture;
    FileResult result;
    std::exception_ptr error; // what the view threw, thrown again where the file's turn comes
};

// Workers that take the slots handed to them in order, each with a view of
// its own writing to a capture.
class WorkerPool {
public:
    WorkerPool(const ViewSettings& settings, bool headed, unsigned count) : settings_(settings), headed_(headed)
    {
        workers_.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            workers_.emplace_back([this] { Work(); });
    }

    ~WorkerPool()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Submit(Slot& slot)
    {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(&slot);
        }
        work_.notify_one();
    }

    void AwaitDone(const Slot& slot)
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return slot.done; });
    }

private:
    void Work()
    {
        CapturedOutput capture;
        DumpOutput out(capture);
        const std::unique_ptr<FileView> view = MakeFileView(settings_, out, headed_);
        for (;;) {
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (stopping_)
                    return;
                slot = queue_.front();
                queue_.pop_front();
            }
            try {
                slot->result = view->Run(slot->item.name, slot->index);
            } catch (...) {
                slot->error = std::current_exception();
            }
            out.Flush();
            slot->capture.pieces.swap(capture.pieces);
            capture.pieces.clear();
            {
                const std::lock_guard lock(mutex_);
                slot->done = true;
            }
            done_.notify_all();
        }
    }

    const ViewSettings& settings_;
    bool headed_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Slot*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// Whether an item counts as a file where the run learns if it has more than
// one: the table counts every entry of a list, empty names too, as it always
// did; the structure views count the names.
bool CountsAsFile(DumpView view, const RunItem& item)
{
    return view == DumpView::Table || item.message.empty();
}

// The items of a run after the lookahead that decides its heading.
class AheadSource {
public:
    explicit AheadSource(ItemSource& source) : source_(source) {}

    // Reads up to the second file; the structure views write a message met
    // on the way at once, before any file's output. Returns whether the run
    // has more than one file.
    bool LookAhead(DumpView view, DumpOutput& out, RunObserver& observer, bool& allGood)
    {
        std::size_t files = 0;
        RunItem item;
        while (files < 2 && (more_ = source_.Next(item))) {
            if (CountsAsFile(view, item)) {
                held_.push_back(std::move(item));
                ++files;
            } else {
                out.Message(item.message);
                observer.Written(nullptr);
                allGood = false;
            }
        }
        return files > 1;
    }

    bool Next(RunItem& item)
    {
        if (!held_.empty()) {
            item = std::move(held_.front());
            held_.pop_front();
            return true;
        }
        more_ = more_ && source_.Next(item);
        return more_;
    }

private:
    ItemSource& source_;
    std::deque<RunItem> held_;
    bool more_ = true;
};

bool WriteMessageItem(const RunItem& item, DumpOutput& out, RunObserver& observer)
{
    out.Message(item.message);
    observer.Written(nullptr);
    return false;
}

bool RunHere(const ViewSettings& settings, AheadSource& source, bool headed, DumpOutput& out, RunObserver& observer)
{
    const std::unique_ptr<FileView> view = MakeFileView(settings, out, headed);
    bool allGood = true;
    int index = 0;
    RunItem item;
    while (source.Next(item)) {
        if (!item.message.empty()) {
            allGood = WriteMessageItem(item, out, observer) && allGood;
            continue;
        }
        const FileResult result = view->Run(item.name, index++);
        allGood = result.good && allGood;
        observer.Written(&result);
    }
    observer.Counted(static_cast<std::uint64_t>(index));
    return allGood;
}

bool RunOnWorkers(const ViewSettings& settings, AheadSource& source, bool headed, unsigned jobs, DumpOutput& out,
                  RunObserver& observer)
{
    WorkerPool pool(settings, headed, jobs);
    std::deque<std::unique_ptr<Slot>> window;
    const std::size_t held = std::size_t{4} * jobs;
    bool taking = true;
    bool allGood = true;
    int index = 0;
    for (;;) {
        while (taking && window.size() < held) {
            auto slot = std::make_unique<Slot>();
            if (!source.Next(slot->item)) {
                taking = false;
                observer.Counted(static_cast<std::uint64_t>(index));
                break;
            }
            if (slot->item.message.empty()) {
                slot->index = index++;
                pool.Submit(*slot);
            } else {
                slot->done = true;
            }
            window.push_back(std::move(slot));
        }
        if (window.empty())
            return allGood;
        Slot& head = *window.front();
        pool.AwaitDone(head);
        if (head.error)
            std::rethrow_exception(head.error);
        if (!head.item.message.empty()) {
            allGood = WriteMessageItem(head.item, out, observer) && allGood;
        } else {
            out.Replay(head.capture);
            allGood = head.result.good && allGood;
            observer.Written(&head.result);
        }
        window.pop_front();
    }
}

} // namespace

bool RunBatch(const ViewSettings& settings, ItemSource& source, unsigned jobs, DumpOutput& out, RunObserver& observer)
{
    AheadSource ahead(source);
    bool allGood = true;
    const bool headed = ahead.LookAhead(settings.view, out, observer, allGood);
    if (jobs <= 1)
        return RunHere(settings, ahead, headed, out, observer) && allGood;
    return RunOnWorkers(settings, ahead, headed, jobs, out, observer) && allGood;
}

} // namespace tagskop
