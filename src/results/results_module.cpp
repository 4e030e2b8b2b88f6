// The results plugin: makes the results window for the program that loads it.
#include <QObject>

#include "results_window.h"
#include "shell/results_view.h"

class ResultsPlugin : public QObject, public ResultsViewFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PROFITRATE_RESULTS_IID)
    Q_INTERFACES(ResultsViewFactory)

public:
    ResultsView* Make(QWidget* parent) override { return new ResultsWindow(parent); }
};

#include "results_module.moc"
