/*
 * Writes model files into a temporary directory, loads them into one record and checks the status,
 * the printed text and the stored fields. The fixture clears the record and the id counter before
 * each test and afterwards checks the guard bytes behind the object. Within a test the record is
 * not cleared between loads, which several tests use to see what a load overwrites and what it
 * leaves. The tables from plg_cases.h supply the refused files; the other tests cover stored
 * values, ids, open files and floating-point behaviour.
 */
#include "engine/plg_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/engine/plg_cases.h"
#include "tests/graphics/temp_dir.h"

namespace {

// An object with a guard after it, so that a write past the record shows.
struct guarded_object {
    object_3d object;
    unsigned char guard[1024];
};

// Not zero, so that stray zeros show too; only a stray byte of this same value would go unseen.
constexpr unsigned char guard_byte = 0xa5;

struct load_result {
    int16_t status;
    // All that the load printed to stdout, compared whole, so extra text fails as well as missing
    // text.
    std::string output;
};

class plg_loader_test : public ::testing::Test {
  protected:
    void SetUp() override {
        // The counter is global and would otherwise carry over from the test before.
        next_object_id = 0;
        std::memset(&record, 0, sizeof record);
        // Must follow the clearing of the whole record, which sets the guard to zero as well.
        std::memset(record.guard, guard_byte, sizeof record.guard);
    }

    void TearDown() override {
        for (unsigned char b : record.guard) {
            ASSERT_EQ(b, guard_byte) << "written past the object";
        }
    }

    std::string write(const std::string& text, const std::string& name = "model.plg") {
        std::string path = dir.file(name);
        // Binary mode keeps CR LF and null bytes as given. The temporary stream is closed at the
        // end of this statement, so the file is complete before it is loaded. The default name is
        // reused, so each write replaces the last file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    load_result load(const std::string& path, float scale = 1.0f) {
        ::testing::internal::CaptureStdout();
        // Nothing may leave this function between the start and the end of the capture, as
        // googletest allows one stdout capture at a time.
        int16_t status = load_plg_object(&record.object, path.c_str(), scale);
        return {status, ::testing::internal::GetCapturedStdout()};
    }

    // The record keeps the values of any earlier load in the same test.
    load_result load_text(const std::string& text, float scale = 1.0f) {
        return load(write(text), scale);
    }

    object_3d& obj() { return record.object; }

    temp_dir dir;
    guarded_object record;
};

TEST_F(plg_loader_test, the_format_cases_with_their_exact_messages) {
    for (const test::plg_case& e : test::plg_format_cases()) {
        SCOPED_TRACE(e.what);
        std::string path = write(e.text);
        load_result r = load(path);
        EXPECT_EQ(r.status, e.status);
        // A load that succeeds must print nothing at all.
        EXPECT_EQ(r.output, e.message.empty() ? "" : e.message + path);
    }
}

// The files this process has open.
int open_files() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

TEST_F(plg_loader_test, every_load_closes_its_file) {
    // The files end the load at different points: at the header, among the vertices, at the point
    // count, at the indices, and after a full load.
    const std::string files[] = {
        "# no header\n",
        "tri\n",
        "big 25 0\n",
        "tri 3 1\n0 0 0\n",
        test::triangle_file("5 0 0 1 2"),
        test::triangle_file("5 3 0 1"),
        test::triangle_file("5 3 0 1 7"),
        test::triangle_file("5 3 0 1 2"),
    };
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        std::string path = write(text);
        // Counted after the file is written, so that only what the load leaves open can change the
        // number.
        int before = open_files();
        load(path);
        EXPECT_EQ(open_files(), before);
    }
}

TEST_F(plg_loader_test, a_missing_file_is_reported_and_the_object_left_untouched) {
    std::string path = dir.file("absent.plg");
    // A mark to show that the missing file is noticed before the record is changed.
    obj().num_vertices = 7;
    load_result r = load(path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "\nCouldn't open file " + path);
    EXPECT_EQ(obj().num_vertices, 7);
    EXPECT_EQ(next_object_id, 0);
}

TEST_F(plg_loader_test, header_counts_vertices_and_scale) {
    std::string text =
        "  cube 2 1 ; then a comment\n"
        "1.5 -2 3 # the first vertex\n"
        "\n"
        "   ; a comment line\n"
        "0.25 0.5 -0.75\n"
        "7 2 0 1\n";
    // Values other than zero, so that the reset of x, y and z shows.
    obj().world_pos = {9, 9, 9, 4};
    // Scale 2 turns the first vertex, 1.5 -2 3, into 3 -4 6.
    load_result r = load_text(text, 2.0f);
    ASSERT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(obj().num_vertices, 2);
    EXPECT_EQ(obj().num_polys, 1);
    EXPECT_EQ(obj().state, 1);
    EXPECT_EQ(obj().vertices_local[0].x, 3.0f);
    EXPECT_EQ(obj().vertices_local[0].y, -4.0f);
    EXPECT_EQ(obj().vertices_local[0].z, 6.0f);
    EXPECT_EQ(obj().vertices_local[1].x, 0.5f);
    EXPECT_EQ(obj().vertices_local[1].z, -1.5f);
    EXPECT_EQ(obj().world_pos.x, 0.0f);
    EXPECT_EQ(obj().world_pos.y, 0.0f);
    EXPECT_EQ(obj().world_pos.z, 0.0f);
    EXPECT_EQ(obj().world_pos.w, 4.0f);  // w is never written
}

TEST_F(plg_loader_test, colour_descriptors_in_hex_and_decimal) {
    struct example {
        const char* token;
        int16_t color;
        int16_t two_sided;
        int16_t shading;
    };
    // The low 8 bits are the colour, the next 4 two_sided and the top 4 shading: 0xF2AB gives
    // 0xab, 2 and 15. Shading is 15 and not -1, so the top bit must not act as a sign. Longer
    // values lose their upper bits first: 0x12345 becomes 0x2345, hence 0x45, 3 and 2. Text that
    // is no number reads as 0, and digits before other letters still count.
    const example examples[] = {
        {"0x11F", 31, 1, 0},   {"0X11f", 31, 1, 0},     {"4127", 31, 0, 1},
        {"0x101F", 31, 0, 1},  {"0xF2AB", 0xab, 2, 15}, {"65535", 255, 15, 15},
        {"-1", 255, 15, 15},   {"12abc", 12, 0, 0},     {"abc", 0, 0, 0},
        {"0x", 0, 0, 0},       {"0xzz", 0, 0, 0},       {"0x12345", 0x45, 3, 2},
        {"70000", 0x70, 1, 1},  // 70000 = 0x11170, cut to 16 bits
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.token);
        load_result r = load_text(test::triangle_file(std::string(e.token) + " 3 0 1 2"));
        ASSERT_EQ(r.status, 1) << r.output;
        const polygon_3d& p = obj().polys[0];
        EXPECT_EQ(p.color, e.color);
        EXPECT_EQ(p.two_sided, e.two_sided);
        EXPECT_EQ(p.shading, e.shading);
    }
}

TEST_F(plg_loader_test, polygon_fields_and_normal_length) {
    obj().polys[0].shade = 123;
    load_result r = load_text(test::triangle_file("0x1042 3 0 1 2"));
    ASSERT_EQ(r.status, 1);
    const polygon_3d& p = obj().polys[0];
    EXPECT_EQ(p.num_points, 3);
    EXPECT_EQ(p.vertex_list[0], 0);
    EXPECT_EQ(p.vertex_list[1], 1);
    EXPECT_EQ(p.vertex_list[2], 2);
    EXPECT_EQ(p.visible, 1);
    EXPECT_EQ(p.clipped, 0);
    EXPECT_EQ(p.active, 1);
    EXPECT_EQ(p.shade, 123);  // the loader does not shade
    // normal_length is 15 over the length of the cross product of two edges, which is 1 for the
    // unit triangle.
    EXPECT_EQ(p.normal_length, 15.0f);

    ASSERT_EQ(load_text(test::triangle_file("0x1042 3 0 1 2"), 2.0f).status, 1);
    // At scale 2 both edges are 2 long, their cross product is 4, and 15 / 4 is 3.75.
    EXPECT_EQ(obj().polys[0].normal_length, 3.75f);
}

TEST_F(plg_loader_test, radius_is_the_farthest_vertex) {
    // The distances from the origin are 5, 2 and about 1.73.
    ASSERT_EQ(load_text("r 3 0\n3 4 0\n0 0 -2\n1 1 1\n").status, 1);
    EXPECT_EQ(obj().radius, 5.0f);
    // The record still holds radius 5 from the load before, so 0 shows that the radius is worked
    // out afresh.
    ASSERT_EQ(load_text("r 2 0\n0 0 0\n0 0 0\n").status, 1);
    EXPECT_EQ(obj().radius, 0.0f);
    ASSERT_EQ(load_text("r 0 0\n").status, 1);
    EXPECT_EQ(obj().radius, 0.0f);
    EXPECT_EQ(obj().num_vertices, 0);

    // The result comes back through the one shared scalar.
    obj().num_vertices = 1;
    obj().vertices_local[0] = {0, 6, 8, 1};
    // A value no radius can have, so that a stale scalar cannot pass for the result.
    scalar_result = -1.0f;
    float* result = compute_object_radius(&obj());
    // The pointer leads to the global itself, so the next write to scalar_result changes what it
    // points at.
    EXPECT_EQ(result, &scalar_result);
    EXPECT_EQ(*result, 10.0f);
    EXPECT_EQ(obj().radius, 10.0f);
}

TEST_F(plg_loader_test, ids_count_every_load_past_its_header) {
    ASSERT_EQ(load_text("a 0 0\n").status, 1);
    EXPECT_EQ(obj().id, 0);
    EXPECT_EQ(load_text(test::triangle_file("5 3 0 1")).status, 0);  // fails after its header
    EXPECT_EQ(obj().id, 1);
    EXPECT_EQ(next_object_id, 2);
    // Neither this load nor the one of the missing file reaches an accepted header, so no id is
    // used and the next good load gets 2.
    EXPECT_EQ(load_text("# no header\n").status, 0);
    EXPECT_EQ(load(dir.file("absent.plg")).status, 0);
    EXPECT_EQ(next_object_id, 2);
    ASSERT_EQ(load_text("b 0 0\n").status, 1);
    EXPECT_EQ(obj().id, 2);
}

TEST_F(plg_loader_test, a_failure_keeps_what_was_stored_and_leaves_the_radius) {
    obj().radius = 42.0f;
    // The first polygon is complete. The second lacks its point count, so its first index, 0, is
    // taken as the count and refused.
    load_result r = load_text("two 3 2\n1 2 3\n4 5 6\n7 8 9\n0x22 3 0 1 2\n0x33 0 1 2\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(obj().num_vertices, 3);
    // The counts come from the header, so after a failure num_polys may be more than the polygons
    // really loaded.
    EXPECT_EQ(obj().num_polys, 2);
    EXPECT_EQ(obj().state, 1);
    EXPECT_EQ(obj().vertices_local[2].z, 9.0f);
    EXPECT_EQ(obj().polys[0].color, 0x22);
    // The radius is set only after the polygons, so a load that fails among them leaves the old
    // one.
    EXPECT_EQ(obj().radius, 42.0f);
}

TEST_F(plg_loader_test, a_file_that_does_not_fit_the_record_is_refused) {
    for (const test::plg_case& e : test::plg_record_cases()) {
        SCOPED_TRACE(e.what);
        // Clears the object but not the guard, so a write past the record in any of the cases is
        // still found by TearDown.
        std::memset(&record.object, 0, sizeof record.object);
        // A mark no load here would assign: it survives only if the header is refused before the
        // id is stored.
        obj().id = -5;
        // The counter runs on through the loop, so each case is measured against its value just
        // before the load.
        int16_t id_before = next_object_id;
        std::string path = write(e.text);
        load_result r = load(path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, e.message + path);
        if (e.header_refused) {
            EXPECT_EQ(obj().id, -5);
            EXPECT_EQ(obj().num_vertices, 0);
            EXPECT_EQ(obj().num_polys, 0);
            EXPECT_EQ(next_object_id, id_before);
        } else {
            EXPECT_EQ(next_object_id, id_before + 1);
        }
        for (const polygon_3d& p : obj().polys) {
            for (int16_t index : p.vertex_list) {
                // All the slots were cleared to 0, so an index outside the range can only come
                // from the refused file.
                EXPECT_TRUE(index >= 0 && index < max_object_vertices);
            }
        }
    }
}

TEST_F(plg_loader_test, a_full_record_loads) {
    // The exact limits of the record; one vertex or one polygon more is refused in the record
    // cases.
    std::string text = "full 24 16\n";
    for (int i = 0; i < 24; ++i) {
        text += std::to_string(i) + " " + std::to_string(i * i % 7) + " 1\n";
    }
    for (int k = 0; k < 16; ++k) {
        // Polygon k uses k, k + 1, k + 2 and 23. The last polygon thus has 15, 16, 17 and 23, and
        // 23 is the highest index 24 vertices allow.
        text += "0x10" + std::to_string(10 + k) + " 4 " + std::to_string(k) + " " +
                std::to_string(k + 1) + " " + std::to_string(k + 2) + " 23\n";
    }
    load_result r = load_text(text);
    ASSERT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(obj().num_vertices, 24);
    EXPECT_EQ(obj().num_polys, 16);
    EXPECT_EQ(obj().polys[15].vertex_list[3], 23);
    EXPECT_EQ(obj().vertices_local[23].x, 23.0f);
}

TEST_F(plg_loader_test, polygons_without_a_normal_get_normal_length_0) {
    struct example {
        const char* line;
        int16_t points;
        // The vertex_list expected after the load; -9 marks a slot that is not checked.
        int16_t padded[4];
    };
    // The file has vertices 0 0 0, 1 0 0, 0 1 0 and 2 0 0, so 0, 1 and 3 lie on one line. With one
    // or two points the free slots repeat the last index: 1 2 becomes 1 2 2 2.
    const example examples[] = {
        {"0x1010 3 0 0 1", 3, {0, 0, 1, -9}},  // repeated point
        {"0x1010 3 0 1 3", 3, {0, 1, 3, -9}},  // collinear
        {"0x1010 2 1 2", 2, {1, 2, 2, 2}},     // a segment
        {"0x1010 1 2", 1, {2, 2, 2, 2}},       // a point
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.line);
        for (polygon_3d& p : obj().polys) {
            // Without this the slots could hold fitting values from the load before, and padding
            // that was never written would pass.
            std::fill(std::begin(p.vertex_list), std::end(p.vertex_list), int16_t{-9});
        }
        load_result r =
            load_text(std::string("flat 4 1\n0 0 0\n1 0 0\n0 1 0\n2 0 0\n") + e.line + "\n");
        ASSERT_EQ(r.status, 1) << r.output;
        const polygon_3d& p = obj().polys[0];
        EXPECT_EQ(p.num_points, e.points);
        EXPECT_EQ(p.normal_length, 0.0f);
        for (int i = 0; i < 4; ++i) {
            if (e.padded[i] != -9) {
                EXPECT_EQ(p.vertex_list[i], e.padded[i]) << i;
            }
        }
    }
}

TEST_F(plg_loader_test, polygons_without_a_normal_load_without_a_division_by_zero_or_overflow) {
    // Where floating-point exceptions trap, 15 over a zero length, or over
    // a length so small that the quotient is beyond a float, stops the
    // program; neither may be formed at all.
    const char* files[] = {
        "flat 3 1\n0 0 0\n1 0 0\n2 0 0\n0x1010 3 0 1 2\n",
        "dot 1 1\n5 5 5\n0x1010 1 0\n",
        "tiny 3 1\n0 0 0\n1e-22 0 0\n0 1e-22 0\n0x1010 3 0 1 2\n",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        std::string path = write(text);
        // The flags stay set until cleared, so they are cleared after the file is written and read
        // straight after the load. The loader is called directly to keep the output capture out of
        // that stretch.
        std::feclearexcept(FE_ALL_EXCEPT);
        int16_t status = load_plg_object(&obj(), path.c_str(), 1.0f);
        bool divided_by_zero = std::fetestexcept(FE_DIVBYZERO) != 0;
        bool overflowed = std::fetestexcept(FE_OVERFLOW) != 0;
        ASSERT_EQ(status, 1);
        EXPECT_FALSE(divided_by_zero);
        EXPECT_FALSE(overflowed);
        EXPECT_EQ(obj().polys[0].normal_length, 0.0f);
    }
}

TEST_F(plg_loader_test, numbers_beyond_float_range_load_without_traps) {
    // Here 1e999 is read as infinity and 1e-999 as 0, while 3e38 fits a float until the scale of
    // 10 takes it past the limit. The normal built from such points has no usable length, so
    // normal_length must be 0.
    load_result r = load_text(
        "wild 3 1\n1e999 -1e999 nan\n1e-999 0 0\n3e38 3e38 3e38\n"
        "0x1010 3 0 1 2\n",
        10.0f);
    ASSERT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(std::isinf(obj().vertices_local[0].x));
    EXPECT_EQ(obj().polys[0].normal_length, 0.0f);
}

}  // namespace
