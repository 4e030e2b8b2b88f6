// The entry of the results module: the one symbol it exports.
#include "results_view.h"
#include "results_window.h"

extern "C" Q_DECL_EXPORT ResultsView* PROFITRATE_RESULTS_ENTRY(QWidget* parent)
{
    return new ResultsWindow(parent);
}
