/*
 * Turns the live session's state into what the cards over the picture show. Signals from the
 * session object and language changes run bump(), which feeds the line and strip views and then
 * raises a revision number. That tells readers to call cards() again, which builds a fresh map
 * from the session each time. Both paths collect their values through input(), so the rules judge
 * the same facts for the views and for the map.
 */
#include "app/model/LiveCardState.h"

#include "app/model/AppModel.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/model/window/LiveCardRules.h"
#include "core/prefs/Preferences.h"
#include "core/program/L10n.h"
#include "core/reports/stall/StallSentenceTexts.h"
#include "core/reports/status/StatusLines.h"
#include "core/session/live/LiveSession.h"

namespace ondrel {
namespace {

// Passes the size explicitly because a string_view need not end in a null character.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The no-answer card's line under a refusal stop: the sentence's status line, else none.
std::optional<StatusLine> refusalLine(const LiveSession& s, const std::string& lang) {
    const std::optional<Sentence> sentence = s.statusSentence.value();
    // Both are needed: a sentence without a refusal stop gives no line here.
    if (!s.refusalStopped.value() || !sentence) return std::nullopt;
    return StatusLines::forSentence(*sentence, s.online(), std::nullopt, false, lang);
}

} // namespace

LiveCardState::LiveCardState(QObject* parent)
    : QObject(parent) {}

QObject* LiveCardState::modelObject() const {
    return model_.data();
}

void LiveCardState::setModel(QObject* object) {
    auto* model = qobject_cast<AppModel*>(object);
    // The first valid model stays. A null or foreign object and any later model are ignored, which
    // also keeps the signals below from being connected twice.
    if (!model || model_) return;
    model_ = model;
    LiveSessionObject* live = model->live();
    for (auto signal : {&LiveSessionObject::activeChanged, &LiveSessionObject::everPlayedChanged,
                        &LiveSessionObject::connectCardChanged, &LiveSessionObject::noAnswerChanged,
                        &LiveSessionObject::refusalStoppedChanged, &LiveSessionObject::stallCardChanged,
                        &LiveSessionObject::channelChanged, &LiveSessionObject::statusSentenceChanged,
                        &LiveSessionObject::reportBoxChanged})
        connect(live, signal, this, &LiveCardState::bump);
    connect(model, &AppModel::langTickChanged, this, &LiveCardState::bump);
    emit modelChanged();
    // Signals sent before the connections were made are lost, so the present state is taken over
    // once by hand.
    bump();
}

void LiveCardState::bump() {
    // The views come first, so whoever reacts to revisionChanged already finds their new content.
    feedViews();
    ++revision_;
    emit revisionChanged();
}

// Dereferences the model unchecked; callers test model and session first. Measuring counts as on
// while its preference was never stored, and is off only when stored as false.
LiveCardRules::Input LiveCardState::input(const LiveSession& s, const std::string& lang) const {
    return {
        .connectCard = s.connectCard.value(),
        .noAnswer = s.noAnswer.value(),
        .refusalStopped = s.refusalStopped.value(),
        .online = s.online(),
        .stallCard = s.stallCard.value(),
        .stats = s.stallShared().stats(),
        .measure = !model_->parts().context().prefs.contains("st_measure") ||
                   model_->parts().context().prefs.flag("st_measure"),
        .lang = lang,
    };
}

void LiveCardState::feedViews() {
    const QString lang = qt(L10n::code());
    connectLine_.setLang(lang);
    noAnswerLine_.setLang(lang);
    strip_.setLang(lang);
    // The languages are set above this test so that they apply without a session too. Here the two
    // lines are cleared, while the strip is left with the figures it last received.
    if (!model_ || !model_->live() || !model_->live()->session()) {
        connectLine_.setLine(std::nullopt);
        noAnswerLine_.setLine(std::nullopt);
        return;
    }
    const LiveSession& s = *model_->live()->session();
    const LiveCardRules::Input in = input(s, L10n::code());
    connectLine_.setLine(in.stallCard ? in.stallCard->statusLine : std::nullopt);
    noAnswerLine_.setLine(refusalLine(s, in.lang));
    // Absent stats or an absent number leave the strip's earlier values in place.
    if (in.stats) strip_.setStats(*in.stats);
    if (const std::optional<double> number = LiveCardRules::stallNumber(in)) strip_.setLive(*number);
}

QVariantMap LiveCardState::cards() const {
    if (!model_ || !model_->live() || !model_->live()->session()) return {};
    const LiveSession& s = *model_->live()->session();
    const std::string lang = L10n::code();
    const LiveCardRules::Input in = input(s, lang);
    const bool connect = LiveCardRules::showConnect(in);
    const std::optional<double> number = LiveCardRules::stallNumber(in);
    const Channel channel = s.channel.value();
    // The connect card wins over the no-answer card, so the two are never both true. The title
    // puts two spaces between number and cleaned name: channel 12 named News gives "12  News".
    QVariantMap cards{
        {"backdrop", !s.everPlayed.value() && !in.connectCard},
        {"connect", connect},
        {"noAnswer", in.noAnswer && !connect},
        {"loading", LiveCardRules::loading(in)},
        {"title", QString::number(channel.num) + "  " + qt(ChannelNaming::clean(channel.name))},
        {"logo", qt(channel.logo.value_or(std::string()))},
        {"noAnswerTitle", model_->text("I18n.noAnswerTitle")},
    };
    // These keys exist only when there is a number, so a reader must cope with their absence.
    if (number) {
        cards["figure"] = qt(LiveCardRules::figure(*number, lang));
        cards["hasStats"] = in.stats.has_value();
        cards["live"] = *number;
    }
    // Order of preference: the status line, whose content sits in connectLine_ and is only flagged
    // here, then the stall text, then a plain starting or connecting sentence. With a number but
    // no text, no sentence is set.
    if (in.stallCard && in.stallCard->statusLine) {
        cards["statusLine"] = true;
    } else if (const auto text = LiveCardRules::stallText(in, number)) {
        cards["sentence"] = qt(*text);
    } else if (!number) {
        // The slow-start wording applies only before a stall card exists.
        const bool slow = s.startTimes().isSlow(channel.id) && !in.stallCard;
        cards["sentence"] = model_->text(slow ? QStringLiteral("LiveStatus.starting")
                                              : QStringLiteral("LiveStatus.connecting"));
    }
    // Under a refusal stop the sentence shows as its status line, else as its plain text.
    const bool refusalHasLine = refusalLine(s, lang).has_value();
    cards["noAnswerLine"] = refusalHasLine;
    // If there is no sentence, or no text for it, the key stays out of the map.
    if (in.refusalStopped && !refusalHasLine) {
        if (const std::optional<Sentence> sentence = s.statusSentence.value())
            if (const auto text = StallSentenceTexts::text(*sentence, lang, StatusLines::resellerLinks))
                cards["noAnswerSentence"] = qt(*text);
    }
    QString button;
    if (in.refusalStopped) {
        const QString refusal = model_->text("Refusal.BY_LANG");
        const qsizetype colon = refusal.indexOf(':');
        // Keeps the part before the first colon as the button's label: "Change list: why" has it
        // at index 11, giving "Change list". Without a colon the whole text is used.
        button = (colon < 0 ? refusal : refusal.left(colon)).trimmed();
    } else {
        button = model_->text("I18n.itKanalliste");
    }
    cards["button"] = button;
    return cards;
}

} // namespace ondrel
