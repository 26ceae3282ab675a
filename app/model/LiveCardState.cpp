#include "app/model/LiveCardState.h"

#include "app/model/AppModel.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/model/LiveCardRules.h"
#include "core/prefs/Preferences.h"
#include "core/program/L10n.h"

namespace ondrel {
namespace {

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

LiveCardState::LiveCardState(QObject* parent)
    : QObject(parent) {}

QObject* LiveCardState::modelObject() const {
    return model_.data();
}

void LiveCardState::setModel(QObject* object) {
    auto* model = qobject_cast<AppModel*>(object);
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
    bump();
}

void LiveCardState::bump() {
    ++revision_;
    emit revisionChanged();
}

QVariantMap LiveCardState::cards() const {
    if (!model_ || !model_->live() || !model_->live()->session()) return {};
    const LiveSession& s = *model_->live()->session();
    const std::string lang = L10n::code();
    LiveCardRules::Input in{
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
    const bool connect = LiveCardRules::showConnect(in);
    const std::optional<double> number = LiveCardRules::stallNumber(in);
    const Channel channel = s.channel.value();
    QVariantMap cards{
        {"backdrop", !s.everPlayed.value() && !in.connectCard},
        {"connect", connect},
        {"noAnswer", in.noAnswer && !connect},
        {"loading", LiveCardRules::loading(in)},
        {"title", QString::number(channel.num) + "  " + qt(ChannelNaming::clean(channel.name))},
        {"logo", qt(channel.logo.value_or(std::string()))},
        {"noAnswerTitle", model_->text("I18n.noAnswerTitle")},
    };
    if (number) {
        cards["figure"] = qt(LiveCardRules::figure(*number, lang));
        cards["hasStats"] = in.stats.has_value();
        cards["live"] = *number;
    }
    if (in.stallCard && in.stallCard->statusLine) {
        cards["statusLine"] = true;
    } else if (const auto text = LiveCardRules::stallText(in, number)) {
        cards["sentence"] = qt(*text);
    } else if (!number) {
        const bool slow = s.startTimes().isSlow(channel.id) && !in.stallCard;
        cards["sentence"] = model_->text(slow ? QStringLiteral("LiveStatus.starting")
                                              : QStringLiteral("LiveStatus.connecting"));
    }
    QString button;
    if (in.refusalStopped) {
        const QString refusal = model_->text("Refusal.BY_LANG");
        const qsizetype colon = refusal.indexOf(':');
        button = (colon < 0 ? refusal : refusal.left(colon)).trimmed();
    } else {
        button = model_->text("I18n.itKanalliste");
    }
    cards["button"] = button;
    return cards;
}

} // namespace ondrel
