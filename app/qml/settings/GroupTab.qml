import QtQuick
import QtQuick.Controls

// The page of one settings group: a card per section in the group's order, each hint under its
// card. Raising `tick` builds the scroll area anew, so every section reads its values again.
Item {
    id: page
    objectName: "groupTab"
    property var pal: theme
    // The group as the screen model gives it: titleKey, icon, tint and items.
    property var group: ({})
    // Looks up the texts of the current language.
    property var texts
    // The inline sections' model, shared by the screen's pages and its prompts.
    property var sections
    property int tick: 0
    readonly property alias area: area

    onTickChanged: {
        area.sourceComponent = undefined;
        area.sourceComponent = scroll;
    }

    Loader {
        id: area
        anchors.fill: parent
        sourceComponent: scroll
    }

    Component {
        id: scroll
        Flickable {
            objectName: "groupScroll"
            clip: true
            contentWidth: width
            contentHeight: cards.height + 28
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: cards
                anchors.left: parent.left
                anchors.leftMargin: 28
                width: Math.max(0, Math.min(720, page.width - 56))
                spacing: 18

                Repeater {
                    model: page.group.items || []
                    Column {
                        id: entry
                        required property var modelData
                        objectName: "entry_" + modelData.id
                        width: cards.width
                        spacing: 6

                        Rectangle {
                            objectName: "card_" + entry.modelData.id
                            width: entry.width
                            height: inner.height + 28
                            radius: 10
                            color: page.pal.card
                            border.width: 1
                            border.color: Qt.rgba(1, 1, 1, 0.08)

                            Column {
                                id: inner
                                anchors.left: parent.left
                                anchors.leftMargin: 14
                                y: 14
                                width: parent.width - 28
                                spacing: 10

                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "cardTitle"
                                    width: inner.width
                                    text: page.texts.text(entry.modelData.titleKey)
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignLeft
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: "#f2f2f2"
                                }
                                Loader {
                                    objectName: "section_" + entry.modelData.id
                                    width: inner.width
                                    sourceComponent: page.section(entry.modelData.id)
                                }
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "hint_" + entry.modelData.id
                            visible: entry.modelData.hintKey !== ""
                            x: 6
                            width: entry.width - 12
                            text: visible ? page.texts.text(entry.modelData.hintKey) : ""
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            font.pixelSize: 11
                            color: page.pal.textSecondary
                        }
                    }
                }
            }
        }
    }

    // The section of an item id; a section not built yet is empty, and its card shows the title.
    function section(id) {
        switch (id) {
        case "cats": return groupsSection;
        case "channels": return channelsSection;
        case "catalog": return catalogSection;
        case "verbindung": return connectionSection;
        case "speed": return speedSection;
        case "cache": return cacheSection;
        case "pin": return pinSection;
        case "adult": return adultSection;
        case "design": return designSection;
        case "lang": return langSection;
        case "osd": return osdSection;
        case "bildformat": return fitSection;
        case "kanalliste": return previewSection;
        case "favlisten": return favouritesSection;
        case "start": return startSection;
        case "tz": return zoneSection;
        case "reset": return resetSection;
        case "info": return infoSection;
        case "about": return aboutSection;
        case "support": return supportSection;
        case "deletion": return deletionSection;
        default: return null;
        }
    }
    Component {
        id: groupsSection
        GroupsPane {
            height: 220
            pal: page.pal
        }
    }
    Component {
        id: channelsSection
        ChannelsPane {
            height: 260
            pal: page.pal
        }
    }
    Component {
        id: catalogSection
        CatalogPane {
            pal: page.pal
        }
    }
    Component {
        id: connectionSection
        VerbindungPane {
            pal: page.pal
        }
    }
    Component {
        id: speedSection
        SpeedPane {
            pal: page.pal
        }
    }
    Component {
        id: cacheSection
        CachePane {
            pal: page.pal
        }
    }
    Component {
        id: pinSection
        PinSection {
            sections: page.sections
        }
    }
    Component {
        id: adultSection
        AdultSection {
            sections: page.sections
            host: page
        }
    }
    Component {
        id: designSection
        DesignSection {
            sections: page.sections
            host: page
        }
    }
    Component {
        id: langSection
        NoteChoice {
            sections: page.sections
            host: page
            section: "lang"
            menu: true
        }
    }
    Component {
        id: osdSection
        NoteChoice {
            sections: page.sections
            host: page
            section: "osd"
        }
    }
    Component {
        id: fitSection
        NoteChoice {
            sections: page.sections
            host: page
            section: "bildformat"
        }
    }
    Component {
        id: previewSection
        NoteChoice {
            sections: page.sections
            host: page
            section: "kanalliste"
            note: page.sections.text(page.sections.selectedIndex("kanalliste") === 1 ? "Ios.lpDirektInfo"
                                                                                    : "Ios.lpOkInfo")
        }
    }
    Component {
        id: favouritesSection
        NoteChoice {
            sections: page.sections
            host: page
            section: "favlisten"
            note: page.sections.text("I18n.favListsInfo.touch")
        }
    }
    Component {
        id: startSection
        NoteChoice {
            sections: page.sections
            host: page
            section: "start"
        }
    }
    Component {
        id: zoneSection
        NoteChoice {
            sections: page.sections
            host: page
            section: "tz"
            menu: true
        }
    }
    Component {
        id: resetSection
        EraseSection {
            sections: page.sections
        }
    }
    Component {
        id: infoSection
        InfoSection {
            sections: page.sections
        }
    }
    Component {
        id: aboutSection
        AboutSection {
            sections: page.sections
        }
    }
    Component {
        id: supportSection
        SupportSection {
            sections: page.sections
        }
    }
    Component {
        id: deletionSection
        DeletionSection {
            sections: page.sections
        }
    }
}
