import QtQuick

// The model's state as plain lines, until the shell's screens stand in its place.
Item {
    Column {
        anchors.centerIn: parent
        spacing: 8

        Text {
            objectName: "phaseLine"
            color: "#f2f2f2"
            font.pixelSize: 20
            text: "phase=" + appModel.phase + (appModel.phaseText.length > 0 ? " · " + appModel.phaseText : "")
        }
        Text {
            objectName: "gateLine"
            color: "#f2f2f2"
            font.pixelSize: 16
            text: "gate=" + appModel.gate + (appModel.panelChecking ? " …" : "")
        }
        Text {
            objectName: "deviceLine"
            visible: appModel.deviceId.length > 0
            color: "#f2f2f2"
            font.pixelSize: 16
            text: "mac=" + appModel.deviceId + " key=" + appModel.deviceKey
        }
        Text {
            objectName: "listLine"
            color: "#f2f2f2"
            font.pixelSize: 16
            text: "kanal=" + appModel.channelCount + " grup=" + appModel.groups.length
                  + (appModel.busy.length > 0 ? " · " + appModel.busy : "")
        }
    }
}
