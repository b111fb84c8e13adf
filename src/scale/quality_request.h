// The requests of the quality-data TCP server: the live weight ("M"), drying deductions for given quality
// values ("V|"), and a message for the operator ("SM|"); how a byte stream is cut into such requests.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace merleg {

class ArticleDryingSource;
class Tserial;

// The scale reading as a weight request sees it.
struct ScaleReading {
    bool valid = false;
    bool stable = false;
    int weight = 0;
    qint64 ageMs = -1; // since the last frame on a monotonic clock; negative: no frame yet
};

// The scale module's reading, its age on the module's monotonic clock.
ScaleReading ReadingOf(Tserial& scale);

class QualityRequestHandler {
public:
    // A reading this old or older is not current, whatever the scale module thinks of it.
    static constexpr qint64 kStaleMs = 3000;
    // A message is shown as plain text and never longer than this.
    static constexpr int kMaxMessage = 500;

    struct Context {
        QString prefix;                              // [net] elotag
        std::function<ScaleReading()> reading;       // the live scale reading
        ArticleDryingSource* articles = nullptr;     // article drying values (none: all zeros)
        double preScreeningPercent = 0;              // elsz.elorosta, as the site runs
        std::function<void(const QString&)> message; // shows an operator message
    };

    explicit QualityRequestHandler(Context context) : context_(std::move(context)) {}

    // The answer to one whole request, or nothing for a text that is none of the known kinds.
    std::optional<QByteArray> Answer(const QByteArray& request);

    // The pieces, for the ones that need no socket.
    static QByteArray WeightAnswer(const ScaleReading& reading, const QString& prefix);
    static QByteArray QualityAnswer(const QByteArray& fields, ArticleDryingSource* articles, double preScreening);
    // The message line as the operator sees it: Windows-1250 text, control characters as blanks, cut short.
    static QString MessageText(const QByteArray& line);

private:
    Context context_;
};

// Cuts what a connection sends into requests. "M" is complete the moment it stands alone (a client that asks
// and waits gets its answer at once) or is followed by the start of another request; "V|", "SM|" and any
// other text run to a line end (CR or LF, not part of the request) or to a pause in the stream, after which
// the connection calls TakePending. So split, joined and byte-by-byte requests all come out whole.
class QualityRequestFramer {
public:
    // The complete requests in what has arrived so far, in order; the rest waits.
    std::vector<QByteArray> Feed(const QByteArray& bytes);
    // The stream paused: what waits is a request of its own (nothing when empty).
    std::optional<QByteArray> TakePending();
    qsizetype PendingSize() const { return pending_.size(); }

private:
    QByteArray pending_;
};

} // namespace merleg
