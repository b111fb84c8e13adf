// The master windows' context from the running program.
#include "ui/masterdata/master_editor_setup.h"

#include "app/data_module.h"
#include "base/clock.h"
#include "base/ini_file.h"
#include "scale/indicator_protocol.h"
#include "scale/scale_module.h"
#include "ui/masterdata/master_editors.h"
#include "weighing/data_queries.h"

namespace merleg {

// Fills a context from the running program's data, look-ups, scale and asker, then registers the
// edit windows with it through the other RegisterMasterEditors.
void RegisterMasterEditors(TData& data, BrowseSources& browse, Tserial* scale, QuestionAsker& asker) {
    MasterEditorContext context;
    context.weighing = &data.dbmerleg();
    context.browse = &browse;
    context.asker = &asker;
    // Without a scale, measureWeight and scaleConfigured stay unset.
    if (scale) {
        context.measureWeight = [scale](const QString& text) {
            // The indicator type is checked at every call, so kNoScale gives 0 without asking the
            // scale to measure.
            return scale->IndicatorType() == kNoScale ? 0 : scale->MeasureWeight(text);
        };
        context.scaleConfigured = [scale] { return scale->IndicatorType() != kNoScale; };
    }
    // These functions hold data by reference, so data must outlive every editor registered with
    // this context.
    context.now = [&data] { return data.clock().now(); };
    // The installation's language, not the one the flag buttons switch to later.
    context.installLanguage =
        data.settings().value(QStringLiteral("prg"), QStringLiteral("lang"), QStringLiteral("hu"));
    context.extraFields = [&data] { return data.queries().extraFields(); };
    RegisterMasterEditors(context);
}

} // namespace merleg
