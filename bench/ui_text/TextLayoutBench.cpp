/*
 * Times text layout by itself, with no scene around it: first building 2000 short labels, then
 * finding the link under a moving point in one finished layout. Each benchmark prepares its
 * strings, fonts and box before its timed loop, so that setup stays out of the measurement.
 */
#include "engine/ui/text/TextLayout.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The labels of a long configuration list: one name and one version per row.
std::vector<std::string> Labels()
{
    std::vector<std::string> labels;
    for (int i = 0; i < 2000; ++i)
        labels.push_back("L\xC3\xAD" "nea de espumado " + std::to_string(i) + " v" + std::to_string(i % 7));
    return labels;
}

void BM_LayoutOf2000Labels(benchmark::State& state)
{
    std::vector<std::string> labels = Labels();
    TextSettings settings;
    settings.fonts = FontLibrary::Default();
    settings.fontSize = 20;
    settings.size = Vector2(240, 48);
    settings.alignment = TextAnchor::MIDDLE_LEFT;
    for (auto _ : state) {
        for (const std::string& label : labels)
            benchmark::DoNotOptimize(TextLayout::Build(label, settings));
    }
    // Counts labels rather than passes, so the report gives a rate per label.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(labels.size()));
}
BENCHMARK(BM_LayoutOf2000Labels)->Unit(benchmark::kMillisecond);

void BM_BreadcrumbLinkHitTest(benchmark::State& state)
{
    TextSettings settings;
    settings.fonts = FontLibrary::Default();
    settings.size = Vector2(1200, 40);
    TextLayout layout = TextLayout::Build(
        "<link=\"id_zone\">Inicio</link> > <link=\"id_zoneSelected\">Zona Norte</link> > "
        "<link=\"id_peopleSelected\">Cliente de prueba</link>",
        settings);
    float x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout.FindIntersectingLink(Vector2(x, 20)));
        // Steps the point through 0, 7, 14 up to 406, then back to 0, so successive queries meet
        // different parts of the line.
        x = x > 400 ? 0 : x + 7;
    }
}
BENCHMARK(BM_BreadcrumbLinkHitTest);

} // namespace
