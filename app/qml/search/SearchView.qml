import QtQuick
import QtQuick.Controls
import Ondrel.Views
import "../common"

// The search tab: the field, the group-context chip or the language chips, and the result
// blocks the model decides. Holds no state of its own.
Item {
    id: view
    objectName: "searchView"
    property var model
    property var pal
    readonly property color primary: Qt.rgba(1, 1, 1, 242 / 255)
    readonly property color secondary: Qt.rgba(1, 1, 1, 184 / 255)
    // The model the screen last appeared with: a new playlist's model appears anew.
    property var appearedWith: null

    function appear() {
        if (!model || appearedWith === model) return
        appearedWith = model
        model.appeared()
    }
    Component.onCompleted: {
        appear()
        field.forceActiveFocus()
    }
    onModelChanged: appear()

    component Chip: AbstractButton {
        id: chip
        property bool on: false
        objectName: "searchChip"
        implicitWidth: Math.max(44, label.implicitWidth + 24)
        implicitHeight: Math.max(36, label.implicitHeight)
        background: Rectangle {
            radius: 6
            color: chip.on ? view.pal.accent : Qt.rgba(1, 1, 1, 0.14)
        }
        contentItem: Text {
            id: label
            textFormat: Text.PlainText
            text: chip.text
            font.pixelSize: 15
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: chip.on ? (theme.isLight(view.pal.accent) ? theme.textOnFocus : "white") : view.primary
        }
    }

    component Header: Text {
        textFormat: Text.PlainText
        objectName: "searchHeader"
        x: 28
        width: parent ? parent.width - 56 : 0
        topPadding: 14
        bottomPadding: 8
        wrapMode: Text.Wrap
        font.pixelSize: 19
        font.weight: Font.DemiBold
        color: view.primary
    }

    component PosterStrip: ListView {
        id: strip
        property string section
        objectName: "posterStrip"
        width: parent ? parent.width : 0
        height: 195 + 6 + 36
        orientation: ListView.Horizontal
        spacing: 12
        leftMargin: 28
        rightMargin: 28
        clip: true
        delegate: Column {
            id: poster
            required property var modelData
            required property int index
            objectName: "searchPoster"
            spacing: 6
            width: 130
            Rectangle {
                width: 130
                height: 195
                radius: 6
                clip: true
                color: Qt.rgba(0.2, 0.2, 0.2, 1)
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: poster.modelData.initial
                    font.pixelSize: 30
                    font.weight: Font.DemiBold
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
                Image {
                    anchors.fill: parent
                    source: poster.modelData.poster
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                // The card tags at the picture's top-leading corner: category chip, "CC", "4K".
                Row {
                    objectName: "searchPosterTags"
                    x: 4
                    y: 4
                    spacing: 3
                    Repeater {
                        model: poster.modelData.tags
                        delegate: Rectangle {
                            required property var modelData
                            objectName: "searchPosterTag"
                            width: tagText.implicitWidth + 10
                            height: tagText.implicitHeight + 4
                            radius: 4
                            color: modelData.kind === "4k" ? Qt.rgba(245 / 255, 197 / 255, 24 / 255, 1)
                                                           : (modelData.kind === "cc" ? "black" : Qt.rgba(0, 0, 0, 0.8))
                            border.width: modelData.kind === "cc" ? 1 : 0
                            border.color: "white"
                            Text {
                                id: tagText
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: parent.modelData.text
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                color: parent.modelData.kind === "4k" ? "black" : "white"
                            }
                        }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                width: 130
                text: poster.modelData.title
                font.pixelSize: 13
                font.weight: Font.Medium
                color: view.primary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            TapHandler {
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onTapped: (point, button) => button === Qt.RightButton ? posterMenu.popup()
                                                                       : view.model.openItem(strip.section, poster.index)
            }
            Menu {
                id: posterMenu
                MenuItem {
                    text: view.model.text("Ios.ctxInfo")
                    onTriggered: view.model.openItem(strip.section, poster.index)
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: view.pal.base
    }

    Column {
        id: column
        anchors.fill: parent

        // Region 1: the search field.
        Item {
            width: column.width
            height: 24 + 52
            Rectangle {
                x: 28
                y: 24
                width: parent.width - 56
                height: 52
                radius: 4
                color: view.pal.card
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    spacing: 10
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        key: "sy_ara"
                        size: 22
                        color: view.secondary
                    }
                    TextField {
                        id: field
                        objectName: "searchField"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 22 - 10 - (clear.visible ? clear.width + 10 : 0)
                        placeholderText: view.model.text("I18n.searchPlaceholder")
                        placeholderTextColor: view.secondary
                        text: view.model.query
                        onTextEdited: view.model.query = text
                        onAccepted: view.model.commitRecent()
                        font.pixelSize: 18
                        color: view.primary
                        background: null
                    }
                    AbstractButton {
                        id: clear
                        objectName: "searchClear"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: view.model.query.length > 0
                        width: 18
                        height: 18
                        ToolTip.text: view.model.text("Komfort.cancel")
                        ToolTip.visible: hovered
                        contentItem: AppIcon {
                            key: "xmark.circle.fill"
                            size: 18
                            color: view.secondary
                        }
                        onClicked: view.model.query = ""
                    }
                }
            }
        }

        // Region 2: the group-context chip, else the language chips.
        Item {
            width: column.width
            visible: height > 0
            height: view.model.scope === "group" && view.model.contextTitle.length > 0
                    ? 12 + contextChip.height : (view.model.langCodes.length > 0 ? 12 + 36 : 0)
            Chip {
                id: contextChip
                objectName: "searchContextChip"
                x: 28
                y: 12
                visible: view.model.scope === "group" && view.model.contextTitle.length > 0
                on: true
                text: view.model.text("SearchScope.BY_LANG").split("%s").join(view.model.contextTitle) + "  ✕"
                onClicked: view.model.scope = "all"
            }
            ListView {
                objectName: "searchLangChips"
                visible: !contextChip.visible && view.model.langCodes.length > 0
                y: 12
                width: parent.width
                height: 36
                orientation: ListView.Horizontal
                spacing: 8
                leftMargin: 28
                rightMargin: 28
                model: [""].concat(view.model.langCodes)
                delegate: Chip {
                    required property var modelData
                    text: modelData === "" ? view.model.text("I18n.catAll") : modelData
                    on: modelData === "" ? view.model.selectedLangs.length === 0
                                         : view.model.selectedLangs.indexOf(modelData) >= 0
                    onClicked: view.model.toggleLangCode(modelData)
                }
            }
        }

        // Region 3: the results, one lazily built list whose rows stay while their keys do.
        ListView {
            id: results
            objectName: "searchResults"
            width: column.width
            height: column.height - y
            topMargin: 12
            bottomMargin: 16
            clip: true
            ScrollBar.vertical: ScrollBar {}
            model: view.model.results
            delegate: Loader {
                id: entry
                required property string kind
                required property var row
                width: ListView.view.width
                sourceComponent: kind === "live" ? liveRow
                               : kind === "archive" ? archiveRow
                               : kind === "posters" ? posters
                               : kind === "header" ? header
                               : kind === "langNote" ? langNote
                               : kind === "hint" ? hint : nothingFound

                Component {
                    id: hint
                    Text {
                        textFormat: Text.PlainText
                        objectName: "searchHint"
                        leftPadding: 28
                        rightPadding: 28
                        topPadding: 4
                        wrapMode: Text.Wrap
                        text: view.model.text("I18n.searchMinChars")
                        font.pixelSize: 15
                        color: view.secondary
                    }
                }
                Component {
                    id: langNote
                    Text {
                        textFormat: Text.PlainText
                        objectName: "searchLangNote"
                        leftPadding: 28
                        rightPadding: 28
                        wrapMode: Text.Wrap
                        text: view.model.text("I18n.searchLangHidden").replace("%@", String(entry.row.count))
                                                                      .replace("%s", String(entry.row.count))
                        font.pixelSize: 13
                        // Arabic and Hebrew letters have no oblique face to fall back on.
                        font.italic: !/[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufeff]/.test(text)
                        color: view.secondary
                    }
                }
                Component {
                    id: header
                    Item {
                        implicitHeight: headerText.implicitHeight
                        Header {
                            id: headerText
                            text: entry.row.text
                        }
                    }
                }
                Component {
                    id: posters
                    Item {
                        implicitHeight: strip.height
                        PosterStrip {
                            id: strip
                            section: entry.row.section
                            model: entry.row.items
                        }
                    }
                }
                Component {
                    id: liveRow
                    Item {
                        id: live
                        objectName: "searchLiveRow"
                        implicitHeight: Math.max(52, liveName.implicitHeight + 12)
                        Row {
                            x: 28
                            width: parent.width - 56
                            height: parent.height
                            spacing: 12
                            LogoView {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 40
                                height: 40
                                url: entry.row.logo
                            }
                            Text {
                                id: liveName
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 52
                                text: entry.row.name
                                wrapMode: Text.Wrap
                                font.pixelSize: 16
                                font.weight: Font.Medium
                                color: "white"
                            }
                        }
                        TapHandler {
                            acceptedButtons: Qt.LeftButton | Qt.RightButton
                            onTapped: (point, button) => {
                                if (button === Qt.RightButton) {
                                    favEntry.text = view.model.text(view.model.isFavoriteAt(entry.row.index)
                                                                    ? "Ios.a11yFavOn" : "Ios.a11yFavOff")
                                    liveMenu.popup()
                                } else {
                                    view.model.playLive(entry.row.index)
                                }
                            }
                        }
                        Menu {
                            id: liveMenu
                            MenuItem {
                                text: view.model.text("Ios.ctxPlay")
                                onTriggered: view.model.playLive(entry.row.index)
                            }
                            MenuItem {
                                id: favEntry
                                onTriggered: view.model.toggleFavoriteAt(entry.row.index)
                            }
                        }
                    }
                }
                Component {
                    id: archiveRow
                    Item {
                        objectName: "searchArchiveRow"
                        implicitHeight: 52
                        Row {
                            x: 28
                            width: parent.width - 56
                            height: parent.height
                            spacing: 12
                            LogoView {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 40
                                height: 40
                                url: entry.row.logo
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 52
                                spacing: 2
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width
                                    text: entry.row.title
                                    elide: Text.ElideRight
                                    font.pixelSize: 15
                                    color: "white"
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "searchArchiveDetail"
                                    width: parent.width
                                    text: entry.row.detail
                                    elide: Text.ElideRight
                                    font.pixelSize: 12
                                    color: view.secondary
                                }
                            }
                        }
                        TapHandler {
                            acceptedButtons: Qt.LeftButton | Qt.RightButton
                            onTapped: (point, button) => button === Qt.RightButton ? archiveMenu.popup()
                                                                                   : view.model.playArchive(entry.row.index)
                        }
                        Menu {
                            id: archiveMenu
                            MenuItem {
                                text: view.model.text("Ios.ctxPlay")
                                onTriggered: view.model.playArchive(entry.row.index)
                            }
                        }
                    }
                }
                Component {
                    id: nothingFound
                    Text {
                        textFormat: Text.PlainText
                        objectName: "searchNone"
                        leftPadding: 28
                        rightPadding: 28
                        topPadding: 16
                        bottomPadding: 16
                        wrapMode: Text.Wrap
                        text: view.model.text("TouchSettings.searchNone")
                        font.pixelSize: 15
                        color: view.secondary
                    }
                }
            }
        }
    }
}
