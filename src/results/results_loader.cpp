/*
 * Opens the results window through a maker function: one set beforehand, or else one looked up at
 * run time in a library beside the program.
 */
#include "results_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "shell/dialogs.h"

namespace {

ResultsViewMaker maker = nullptr;

} // namespace

ResultsView* MakeResultsView(QWidget* parent)
{
    return maker ? maker(parent) : LoadResultsView(ResultsModulePath(), parent);
}

// Null brings back loading from the module.
void SetResultsViewMaker(ResultsViewMaker newMaker)
{
    maker = newMaker;
}

// Returns null once the user has seen the error, so callers must check.
ResultsView* LoadResultsView(const QString& modulePath, QWidget* parent)
{
    // A loaded library stays loaded for the rest of the run; QLibrary only forgets the handle.
    QLibrary module(modulePath);
    // A missing symbol fails here, at load, not in a later call.
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    // resolve() loads the library first; the cast is unchecked, so the exported function must
    // match ResultsViewMaker exactly.
    const auto make =
        reinterpret_cast<ResultsViewMaker>(module.resolve(QT_STRINGIFY(PROFITRATE_RESULTS_ENTRY)));
    if (!make) {
        Dialogs::ShowError(QStringLiteral("Die Auswertung kann nicht geöffnet werden, weil \"%1\" "
                                          "nicht geladen werden kann (%2). Installiere das "
                                          "Programm neu")
                               .arg(QDir::toNativeSeparators(modulePath), module.errorString()));
        return nullptr;
    }
    return make(parent);
}

QString ResultsModulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" PROFITRATE_RESULTS_MODULE));
}
