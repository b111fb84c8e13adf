// The list page's "statisztika": the statistics window over the weighing list as it stands.
#pragma once

namespace merleg {

class Tfmerlegmain;

void OpenStatistics(Tfmerlegmain& main);

} // namespace merleg
