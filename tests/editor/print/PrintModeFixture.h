#pragma once

#include "editor/print/Print3DManager.h"
#include "editor/print/PrintCoverWorldButtonBehaviour.h"
#include "engine/io/FileDialog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/editor/PlacementFixture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

// A binary STL file read back by its layout, independent of the writer.
struct StlReadBack {
    struct Facet {
        Vector3 normal;
        Vector3 v[3];
    };
    std::uint32_t count = 0;
    std::size_t size = 0;
    std::vector<Facet> facets;

    static StlReadBack Read(const std::filesystem::path& path)
    {
        StlReadBack f;
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        f.size = b.size();
        if (b.size() < 84)
            return f;
        auto u32 = [&b](std::size_t at) {
            return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
                | std::uint32_t(b[at + 3]) << 24;
        };
        auto vec = [&](std::size_t at) {
            Vector3 v;
            for (int i = 0; i < 3; ++i) {
                std::uint32_t bits = u32(at + 4 * i);
                std::memcpy(&v[i], &bits, 4);
            }
            return v;
        };
        f.count = u32(80);
        for (std::size_t at = 84; at + 50 <= b.size(); at += 50) {
            Facet facet;
            facet.normal = vec(at);
            for (int k = 0; k < 3; ++k)
                facet.v[k] = vec(at + 12 + 12 * k);
            f.facets.push_back(facet);
        }
        return f;
    }

    // The volume the facets enclose, positive when they face outward.
    double SignedVolume() const
    {
        double volume = 0.0;
        for (const Facet& f : facets)
            volume += glm::dot(glm::dvec3(f.v[0]), glm::cross(glm::dvec3(f.v[1]), glm::dvec3(f.v[2]))) / 6.0;
        return volume;
    }

    // Edges, matched by position, that do not meet exactly one opposite
    // edge: zero for closed solids wound one way that touch no other edge.
    int UnpairedEdges() const
    {
        auto key = [](const Vector3& v) {
            return std::to_string(std::lround(v.x * 1e4)) + "," + std::to_string(std::lround(v.y * 1e4)) + ","
                + std::to_string(std::lround(v.z * 1e4));
        };
        std::map<std::pair<std::string, std::string>, int> directed;
        for (const Facet& f : facets)
            for (int k = 0; k < 3; ++k)
                ++directed[{key(f.v[k]), key(f.v[(k + 1) % 3])}];
        int bad = 0;
        for (const auto& [edge, n] : directed) {
            auto back = directed.find({edge.second, edge.first});
            if (n != 1 || back == directed.end() || back->second != 1)
                ++bad;
        }
        return bad;
    }

    Vector3 Min() const
    {
        Vector3 m(1e30f);
        for (const Facet& f : facets)
            for (const Vector3& v : f.v)
                m = glm::min(m, v);
        return m;
    }
    Vector3 Max() const
    {
        Vector3 m(-1e30f);
        for (const Facet& f : facets)
            for (const Vector3& v : f.v)
                m = glm::max(m, v);
        return m;
    }
};

// The editor opened on a layout, with print mode reached through its toggle
// in the top bar and a scripted folder dialog for the export.
class PrintModeTest : public PlacementTest {
protected:
    void SetUp() override
    {
        dialog = std::make_shared<ScriptedFileDialog>();
        FileDialog::SetCurrent(dialog);
        Print3DManager::ResetCache();
        PlacementTest::SetUp();
        std::random_device random;
        folder = std::filesystem::temp_directory_path()
            / ("print-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        PlacementTest::TearDown();
        Print3DManager::ResetCache();
        FileDialog::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    Print3DManager& Print() { return *Print3DManager::Instance(); }
    void SwitchPrint() { Hands().Click(Items().print3DToggle->gameObject()); }
    void ClosePanel() { Hands().Click(FindIn(Print().logoVeskToggle->transform()->parent(), "ClosePrint3DButton")); }
    GameObject* FindIn(Transform* t, const std::string& name)
    {
        Transform* found = t->Find(name);
        return found ? found->gameObject() : nullptr;
    }
    GameObject* ExportButton() { return FindIn(Print().logoVeskToggle->transform()->parent(), "ExportSTLButton"); }
    // Clicks a horizontal slider at `fraction` of its length.
    void ClickSlider(Slider* slider, float fraction)
    {
        Vector3 corners[4]; // of the area the handle travels
        RectTransform::Of(slider->handleRect->transform()->parent()->gameObject())->GetWorldCorners(corners);
        Hands().ClickAt(Vector2(corners[0].x + fraction * (corners[2].x - corners[0].x),
                                (corners[0].y + corners[2].y) * 0.5f));
    }
    std::filesystem::path ExportedFile() const { return folder / Print3DManager::kFileName; }

    std::shared_ptr<ScriptedFileDialog> dialog;
    std::filesystem::path folder;
};
