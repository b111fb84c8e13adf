// Registers the master tables' edit windows for the running program: its weighing database, look-ups,
// question dialog, scale and extra fields.
#pragma once

namespace merleg {

class BrowseSources;
class QuestionAsker;
class TData;
class Tserial;

// scale may be null (no scale module); a workstation without a scale gets no tare weighing.
void RegisterMasterEditors(TData& data, BrowseSources& browse, Tserial* scale, QuestionAsker& asker);

} // namespace merleg
