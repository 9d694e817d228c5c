// What opening the Manual or About tab costs: reading the RTF and building the
// QTextDocument the text area shows. The texts come from the build tree's resource folder.

#include "quendal/ui/ResourceLibrary.h"
#include "quendal/ui/Resources.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

using namespace quendal::ui;

// Documents need fonts, and fonts need the application object.
QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "resources_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

ResourceLibrary& library()
{
    application();
    static ResourceLibrary resources(QStringLiteral(QUENDAL_BUILT_RESOURCE_DIR));
    return resources;
}

void textIntoDocument(benchmark::State& state, TextResource which)
{
    const QByteArray& rtf = library().text(which);
    if (!rtf.contains("Quendal")) {
        state.SkipWithError("the text could not be read");
        return;
    }
    for (auto _ : state) {
        QTextDocument document;
        fillDocument(document, rtf);
        benchmark::DoNotOptimize(document.blockCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
}

void manualIntoDocument(benchmark::State& state) { textIntoDocument(state, TextResource::manual); }
BENCHMARK(manualIntoDocument)->Unit(benchmark::kMillisecond);

void aboutIntoDocument(benchmark::State& state) { textIntoDocument(state, TextResource::about); }
BENCHMARK(aboutIntoDocument)->Unit(benchmark::kMillisecond);

} // namespace
