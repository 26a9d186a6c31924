#pragma once

#include <string>
#include <sys/stat.h>

// Writes a file the user named so that it is replaced whole or not at all.
//
// The content is written into a new file beside the target, named
// ".trellisway-<pid>-XXXXXX" (the temp folder's naming, hidden; of fixed
// length, so that even a target name of the file system's greatest length
// leaves room for it), and renamed over the target once it is complete and on
// the disk. A symbolic link is followed: the file it points to
// is replaced and the link stays. An existing file keeps its permissions (and,
// where allowed, its owner); a new one gets the usual 0666 less the umask.
//
// A pipe or a terminal (a FIFO, /dev/stdout, /dev/null) has no content to
// replace: it is written through, in place. Every other kind of target (a
// folder, a block device, a socket, a character device that is neither a
// terminal nor /dev/null) is refused, as is a name that can only
// mean a folder ("", ".", "..", "dir/").
//
//     ReplaceFile file(target);
//     if (!file.ready()) -> file.problem()
//     write the content into file.writePath()
//     if (!file.commit()) -> failed, the target is as it was
//
// The temporary file is removed unless commit() succeeds. One that a killed
// process left behind (its pid no longer runs) is removed by the next
// ReplaceFile for a file in that folder.
class ReplaceFile {
public:
    explicit ReplaceFile(const std::string& target);
    ~ReplaceFile();
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    // False when the target cannot be written; problem() then says why.
    bool ready() const { return m_problem.empty(); }
    // Why the target cannot be written, as a short phrase such as "it is a
    // folder"; empty when it can.
    const std::string& problem() const { return m_problem; }
    // The name to write the content under: the temporary file, or the target
    // itself when it is written through. Empty when not ready.
    const std::string& writePath() const { return m_writePath; }
    // True when the target is a pipe or a terminal written in place.
    bool writesThrough() const { return m_through; }

    // Makes the written content the target's: flushes it to the disk, gives it
    // the old file's permissions and renames it over the target. True when
    // that worked; on failure the target is unchanged and the temporary file
    // removed. Nothing to do for a target written through.
    bool commit();

    // The problem() a ReplaceFile for `target` would have, found without
    // creating anything: for refusing a name before the work that produces
    // its content.
    static std::string problemWith(const std::string& target);
    // True when `name` leads to a pipe or a terminal, which is written through.
    static bool isStreamName(const std::string& name);
    // True for a name that can only mean a folder: "", ".", "..", "dir/".
    static bool isFolderName(const std::string& name);
    // True when both names lead to the same existing file.
    static bool sameFile(const std::string& a, const std::string& b);
    // Removes from `folder` the temporary files of processes that no longer
    // run (only plain files of this user with the temporary name); returns
    // how many.
    static int removeLeftovers(const std::string& folder);

private:
    struct Target;
    static std::string examine(const std::string& name, Target& target);
    static std::string followLinks(const std::string& name, Target& target);
    static std::string kindProblem(const Target& target);
    static std::string folderProblem(const std::string& folder);
    static bool isStream(const Target& target);
    bool createTemporary(const std::string& folder);
    void discard();

    bool m_through = false;
    bool m_existed = false;
    struct stat m_old { };
    std::string m_final;
    std::string m_writePath;
    std::string m_problem;
    int m_fd = -1;
};
