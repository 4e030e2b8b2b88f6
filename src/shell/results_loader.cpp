#include "results_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

#include "dialogs.h"

namespace {

ResultsViewMaker maker = nullptr;

} // namespace

ResultsView* MakeResultsView(QWidget* parent)
{
    return maker ? maker(parent) : LoadResultsView(ResultsModulePath(), parent);
}

ResultsView* PrepareResultsView(QWidget* parent)
{
    if (maker)
        return nullptr;
    QPluginLoader loader(ResultsModulePath());
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    auto* factory = qobject_cast<ResultsViewFactory*>(loader.instance());
    return factory ? factory->Make(parent) : nullptr;
}

void SetResultsViewMaker(ResultsViewMaker newMaker)
{
    maker = newMaker;
}

ResultsView* LoadResultsView(const QString& modulePath, QWidget* parent)
{
    // A loaded plugin stays loaded for the rest of the run. Every symbol is bound at loading, so
    // a plugin that does not fit the program fails here and not at its first use.
    QPluginLoader loader(modulePath);
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    QObject* plugin = loader.instance();
    auto* factory = qobject_cast<ResultsViewFactory*>(plugin);
    if (!factory) {
        const QString reason = plugin ? QStringLiteral("es ist keine Auswertung dieses Programms")
                                      : loader.errorString();
        Dialogs::ShowError(QStringLiteral("Die Auswertung kann nicht geöffnet werden, weil „%1“ "
                                          "nicht geladen werden kann (%2). Installiere das "
                                          "Programm neu")
                               .arg(QDir::toNativeSeparators(modulePath), reason));
        return nullptr;
    }
    return factory->Make(parent);
}

QString ResultsModulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" PROFITRATE_RESULTS_MODULE));
}
