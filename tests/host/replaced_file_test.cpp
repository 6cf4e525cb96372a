// Files the host writes for the user: replaced whole or not at all, and
// never anything but the temporary file removed.

#include "host/record/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/record/gif_recorder.h"
#include "host/record/screenshot.h"
#include "tests/host/run.h"

namespace {

// Each test works in a fresh directory of its own, so names() shows exactly what a write left
// there, a stray temporary file included.
class replaced_file_test : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    std::vector<std::string> names() const { return test::names_in(dir); }

    // Writes `text` through a replaced_file for `target`.
    bool write(const std::string& target, const std::string& text, std::string& error,
               host::existing_file existing = host::existing_file::replace) {
        // Lives only for this call: a return before commit() destroys it uncommitted, which must
        // leave the target alone.
        host::replaced_file out;
        if (!out.begin(target, error)) {
            return false;
        }
        if (::write(out.fd(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            return false;
        }
        return out.commit(error, existing);
    }

    // Masking with 07777 drops the file type and keeps the permission, setuid, setgid and sticky
    // bits. stat follows links, and a file it cannot read gives 0.
    static mode_t mode_of(const std::string& file) {
        struct stat s {};
        return stat(file.c_str(), &s) == 0 ? s.st_mode & 07777 : 0;
    }

    std::string dir;
    const std::string kept = "the user's own file\n";
};

TEST_F(replaced_file_test, a_file_is_replaced_whole_keeping_its_mode_and_its_link) {
    test::write_text(path("real.txt"), kept);
    ASSERT_EQ(chmod(path("real.txt").c_str(), 0640), 0);
    ASSERT_EQ(symlink("real.txt", path("link.txt").c_str()), 0);
    std::string error;
    // Writes through the link: the text must land in real.txt, since a rename onto link.txt itself
    // would turn the link into a plain file.
    ASSERT_TRUE(write(path("link.txt"), "new\n", error)) << error;
    EXPECT_EQ(test::read_text(path("real.txt")), "new\n");
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.txt")));
    EXPECT_EQ(mode_of(path("real.txt")), 0640u);

    // The umask belongs to the whole process, so it is fixed for this one write and then put back.
    // With 022 a new file comes out as 0666 & ~022 = 0644.
    mode_t mask = umask(022);
    ASSERT_TRUE(write(path("fresh.txt"), "fresh\n", error)) << error;
    umask(mask);
    EXPECT_EQ(mode_of(path("fresh.txt")), 0644u);
    EXPECT_EQ(names(), (std::vector<std::string>{"fresh.txt", "link.txt", "real.txt"}));
}

TEST_F(replaced_file_test, a_write_never_committed_or_refused_leaves_the_target_as_it_was) {
    test::write_text(path("kept.txt"), kept);
    {
        // The inner block ends the object's life without a commit, so the checks after it see what
        // its destructor left.
        host::replaced_file out;
        std::string error;
        ASSERT_TRUE(out.begin(path("kept.txt"), error)) << error;
        ASSERT_EQ(::write(out.fd(), "partial", 7), 7);
        EXPECT_EQ(names().size(), 2u);  // the temporary file beside it
    }
    EXPECT_EQ(test::read_text(path("kept.txt")), kept);
    std::string error;
    // With `keep` an existing target makes the write fail, and the error is the system's text for
    // EEXIST. A name not yet taken, as below, is written normally.
    EXPECT_FALSE(write(path("kept.txt"), "new\n", error, host::existing_file::keep));
    EXPECT_EQ(error, "File exists");
    EXPECT_EQ(test::read_text(path("kept.txt")), kept);
    EXPECT_TRUE(write(path("other.txt"), "new\n", error, host::existing_file::keep)) << error;
    EXPECT_EQ(names(), (std::vector<std::string>{"kept.txt", "other.txt"}));
}

TEST_F(replaced_file_test, an_empty_recording_or_a_text_mode_screenshot_keeps_the_file) {
    test::write_text(path("run.gif"), kept);
    test::write_text(path("shot.png"), kept);
    {
        host::gif_recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(path("run.gif"), error)) << error;
        // Closing with no frame recorded fails, and that failure must leave the old run.gif in
        // place rather than an empty recording.
        EXPECT_FALSE(recorder.close(0, error));
        EXPECT_EQ(error, "no frame was shown in a graphics mode");
    }
    // A picture left at its defaults counts as text mode, which write_png refuses.
    auto text_mode = std::make_unique<pc::picture>();
    std::string error;
    EXPECT_FALSE(host::write_png(*text_mode, path("shot.png"), error));
    EXPECT_EQ(test::read_text(path("run.gif")), kept);
    EXPECT_EQ(test::read_text(path("shot.png")), kept);
    EXPECT_EQ(names(), (std::vector<std::string>{"run.gif", "shot.png"}));
}

}  // namespace
