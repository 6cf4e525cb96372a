// Where the programs find their files without --dir, what the host adds
// when a file of theirs is missing, and how a headless run ends: --frames,
// or a note that it runs until interrupted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/window/window.h"
#include "tests/host/png_reader.h"
#include "tests/host/run.h"

namespace {

const std::string data_dir = std::string(SOURCE_DIR) + "/data";
const std::string probe_data = std::string(SOURCE_DIR) + "/tests/host/file_probe_data";
// Compared in full with what the program writes, so the wording has to match it exactly. The %s is
// no printf format: note_for replaces it with the folder.
const std::string missing_note =
    "looked for raven.plg and standard.pal in %s; name the folder that holds them with --dir";

// realpath allocates the text it returns, so it is copied into a string and then freed. A path
// that cannot be resolved comes back as given. Expected notes need this because the table below
// spells folders with "." and "..".
std::string real_path(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    std::string text = real != nullptr ? real : path;
    std::free(real);
    return text;
}

// Rebuilds the probe's whole note. Two folders are joined as "A and B", three as "A, B and C":
// with three, i = 1 takes the comma and i = 2, the last, takes " and ".
std::string missing_probe_files(const std::string& files, const std::vector<std::string>& folders) {
    std::string text;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == folders.size() ? " and " : ", ") + folders[i];
    }
    // The number of files is read from the text itself: "missing.txt" gives "it", "a.txt and
    // missing.txt" gives "them".
    bool one = files.find(" and ") == std::string::npos;
    return "file_probe: looked for " + files + " in " + text + "; name the folder that holds " +
           (one ? "it" : "them") + " with --dir\n";
}

class started_anywhere : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // orbit for 10 frames with a screenshot at frame 5, from `dir`.
    test::png_file orbit_shot(std::vector<std::string> options, test::run_result& r) {
        // The screenshot's name is relative and lands in dir whether or not --dir is given. Each
        // call uses the same name, so a picture left by an earlier run would be read again if the
        // next one saved none.
        std::vector<std::string> argv{ORBIT_PATH, "--headless",   "--frames",
                                      "10",       "--screenshot", "5:shot.png"};
        argv.insert(argv.end(), options.begin(), options.end());
        r = test::run(argv, dir);
        return test::read_png(dir + "/shot.png");
    }

    std::string note_for(const std::string& folder) {
        std::string note = "orbit: " + missing_note;
        note.replace(note.find("%s"), 2, folder);
        return note + "\n";
    }

    std::string dir;
};

TEST_F(started_anywhere, an_empty_folder_runs_in_the_data_folder) {
    test::run_result plain;
    test::png_file shot = orbit_shot({}, plain);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    // Orbit reports a file it cannot open on standard output and still ends with status 0, so the
    // status alone would not show that the files were found.
    EXPECT_EQ(plain.out.find("Couldn't open"), std::string::npos) << plain.out;
    test::run_result given;
    // Moved out of the way, so that a second run that saved nothing cannot pass on the first one's
    // file.
    std::system(("mv '" + dir + "/shot.png' '" + dir + "/plain.png'").c_str());
    test::png_file with_dir = orbit_shot({"--dir", data_dir}, given);
    ASSERT_EQ(given.status, 0) << given.err;
    ASSERT_TRUE(shot.ok && with_dir.ok);
    EXPECT_EQ(test::read_png(dir + "/plain.png").pixels, with_dir.pixels);
    EXPECT_EQ(shot.palette, with_dir.palette);
    // Two blank pictures would compare equal too, so some pixel has to differ from colour 0.
    bool drawn = false;
    for (uint8_t p : shot.pixels) {
        drawn = drawn || p != 0;
    }
    EXPECT_TRUE(drawn);
}

TEST_F(started_anywhere, a_folder_with_the_files_is_used_as_it_is) {
    std::string palette = test::read_text(data_dir + "/standard.pal");
    // A backward search from position 0 can match only at the very start, which makes this a
    // prefix test. It must hold before substr(6) drops those six characters as the palette's first
    // line.
    ASSERT_EQ(palette.rfind("0 0 0\n", 0), 0u);
    // Entry 0 becomes full red, 63 on the DAC's scale and 255 in the PNG. The build's palette has
    // black there, so red shows that this folder's copy was read.
    test::write_text(dir + "/standard.pal", "63 0 0\n" + palette.substr(6));
    test::write_text(dir + "/raven.plg", test::read_text(data_dir + "/raven.plg"));
    test::run_result r;
    test::png_file shot = orbit_shot({}, r);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(shot.palette[0], (std::array<uint8_t, 3>{255, 0, 0}));
}

TEST_F(started_anywhere, a_missing_file_names_the_folder_and_dir) {
    test::run_result r;
    orbit_shot({"--dir", "."}, r);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nCouldn't open file raven.plg"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, note_for(dir));
}

// Each file is looked for on its own: in --dir alone when it is given,
// else in the current directory, then in share/<the program's folder>
// beside the executable's bin/, then in the folder its build names; never
// in another program's folder. A file found nowhere is named with every
// folder looked in, and what the program writes goes to its current
// directory.
TEST_F(started_anywhere, each_file_is_looked_for_in_turn_in_the_folders_of_its_program) {
    struct file_case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // under dir: path, first line
        bool installed;                      // run a copy in dir/prefix/bin, else the build tree's
        std::string dir_option;              // --dir, under dir; empty: none
        std::string expected_out;            // what the probe prints
        std::vector<std::string> looked_in;  // from dir/here, or the build's data folder (empty)
    };
    const std::string here = "here";
    // missing.txt is in none of the folders, so each case ends in a note. In the installed case
    // a.txt comes from share/file_probe, while b.txt lies only in another program's folder and so
    // is taken from the build's. With --dir, the a.txt in the current directory must not be found,
    // which makes two files missing.
    const file_case cases[] = {
        {"nothing here",
         {},
         false,
         "",
         "a.txt: build\nb.txt: build\nmissing.txt: none\n",
         {".", ""}},
        {"one file here",
         {{"here/a.txt", "here"}},
         false,
         "",
         "a.txt: here\nb.txt: build\nmissing.txt: none\n",
         {".", ""}},
        {"--dir alone",
         {{"here/a.txt", "here"}, {"given/b.txt", "given"}},
         false,
         "../given",
         "a.txt: none\nb.txt: given\nmissing.txt: none\n",
         {"../given"}},
        {"installed, before the build's",
         {{"prefix/share/file_probe/a.txt", "installed"}, {"prefix/share/other/b.txt", "other"}},
         true,
         "",
         "a.txt: installed\nb.txt: build\nmissing.txt: none\n",
         {".", "../prefix/share/file_probe", ""}},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::system(("rm -rf '" + dir + "'/*").c_str());
        for (const std::string& sub : {std::string("here"), std::string("given"),
                                       std::string("prefix/bin"), std::string("prefix/share")}) {
            std::system(("mkdir -p '" + dir + "/" + sub + "'").c_str());
        }
        for (const auto& [path, line] : c.files) {
            std::string full = dir + "/" + path;
            std::system(("mkdir -p \"$(dirname '" + full + "')\"").c_str());
            test::write_text(full, line + "\n");
        }
        std::string program = FILE_PROBE_PATH;
        if (c.installed) {
            program = dir + "/prefix/bin/file_probe";
            // A copy is needed because the share folder is found from where the executable lies:
            // dir/prefix/bin leads to dir/prefix/share/file_probe.
            std::system(("cp '" FILE_PROBE_PATH "' '" + program + "'").c_str());
        }
        // Standard error is compared whole below, and a run without an end would add its own note
        // there; --frames gives it one.
        std::vector<std::string> argv{program, "--headless", "--frames", "1"};
        if (!c.dir_option.empty()) {
            argv.insert(argv.end(), {"--dir", c.dir_option});
        }
        auto r = test::run(argv, dir + "/" + here);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.expected_out);
        std::vector<std::string> folders;
        for (const std::string& folder : c.looked_in) {
            // Resolved after the folders are made, since realpath needs them to exist. An empty
            // entry stands for the build's data folder, the others are relative to dir/here.
            folders.push_back(real_path(folder.empty() ? probe_data : dir + "/here/" + folder));
        }
        EXPECT_EQ(r.err,
                  missing_probe_files(
                      c.dir_option.empty() ? "missing.txt" : "a.txt and missing.txt", folders));
        // With --dir the program's own files are written in that folder, otherwise where it was
        // started.
        std::string written_in = c.dir_option.empty() ? here : "given";
        EXPECT_EQ(test::read_text(dir + "/" + written_in + "/written.txt"), "written\n");
        EXPECT_FALSE(test::file_exists(probe_data + "/written.txt"));
    }
}

TEST_F(started_anywhere, frames_ends_the_run_as_esc_does) {
    auto r = test::run({FLIGHT_PATH, "--headless", "--frames", "20"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // One more than asked for: the end comes as an Esc after frame 20, and flight still counts
    // frame 21, in which it sees it.
    EXPECT_NE(r.out.find("\nTotal frames:  21\nFrames/second: "), std::string::npos) << r.out;
}

TEST_F(started_anywhere, output_ends_with_a_new_line_in_a_pipe_and_a_file) {
    for (const char* redirect : {" | cat > out.txt", " > out.txt"}) {
        SCOPED_TRACE(redirect);
        // The redirection needs a shell. In the pipe case the status checked below is that of cat,
        // so it takes the text in out.txt to show that orbit ran to its end.
        std::string command = std::string(ORBIT_PATH) + " --headless --frames 3" + redirect;
        auto r = test::run({"/bin/sh", "-c", command}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string out = test::read_text(dir + "/out.txt");
        ASSERT_NE(out.find("Frames/second: "), std::string::npos) << out;
        // Exactly one newline at the end. The search above has shown that out is long enough for
        // both positions to exist.
        EXPECT_EQ(out.back(), '\n');
        EXPECT_NE(out[out.size() - 2], '\n');
    }
}

TEST_F(started_anywhere, a_run_without_an_end_says_so_once) {
    test::process p = test::start({ORBIT_PATH, "--headless", "--screenshot", "3:up.png"}, dir);
    // Up to 3000 waits of 10 ms, 30 seconds in all. The picture is the sign that frames are
    // running, so the signal does not arrive before the program is up.
    for (int i = 0; i < 3000 && !test::file_exists(dir + "/up.png"); ++i) {
        usleep(10'000);
    }
    ASSERT_TRUE(test::file_exists(dir + "/up.png"));
    kill(p.pid, SIGTERM);
    auto r = test::finish(p);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "orbit: runs until it ends or is interrupted (Ctrl+C); --frames N ends it\n");
}

// --help says where a program of the build tree finds its files, and
// names the program's own keys; --version is the project's.
TEST_F(started_anywhere, help_names_the_data_folder_and_the_keys) {
    struct expected_help {
        const char* path;
        const char* files;
        const char* keys;
    };
    const expected_help programs[] = {
        {FLIGHT_PATH, "raven.plg and standard.pal", "whether to use a joystick"},
        {ORBIT_PATH, "raven.plg and standard.pal", "Left and Right move the camera"},
    };
    for (const expected_help& p : programs) {
        SCOPED_TRACE(p.path);
        auto r = test::run({p.path, "--help"}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string help;
        for (char c : r.out) {
            // The help is broken into lines, so newlines become spaces and a sentence is found
            // wherever it was broken. An indented continuation line would leave extra spaces and
            // not match.
            help += c == '\n' ? ' ' : c;
        }
        EXPECT_NE(help.find(std::string("looks for each of its files, ") + p.files +
                            ", in the current directory, then in " + data_dir +
                            "; with --dir, in that folder alone."),
                  std::string::npos)
            << r.out;
        EXPECT_NE(help.find(p.keys), std::string::npos) << r.out;
        auto v = test::run({p.path, "--version"}, dir);
        EXPECT_NE(v.out.find(std::string(" (vga3d) ") + VGA3D_VERSION + "\n"), std::string::npos)
            << v.out;
    }
}

// A build without the window has only the headless host, so a run needs
// no --headless there.
TEST_F(started_anywhere, a_build_without_the_window_runs_headless_unasked) {
    if (host::window_host_built()) {
        GTEST_SKIP() << "this build has the window host";
    }
    auto r = test::run({ORBIT_PATH, "--frames", "3"}, dir, "", {"DISPLAY"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nTotal frames:  4\n"), std::string::npos) << r.out;
}

}  // namespace
