# The Qt, QCoro and standard headers nearly every file includes, compiled once
# per target instead of once per file: a fresh build, as CI makes it, spends
# most of its time reading them. ccache keeps such compilations with the
# sloppiness scripts/build gives it.
set(KELVO_CORE_HEADERS
    <QByteArray> <QDateTime> <QFile> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
    <QJsonValue> <QList> <QNetworkReply> <QObject> <QSet> <QString> <QUrl> <QCoroTask>
    <algorithm> <expected> <functional> <memory> <optional>)
set(KELVO_APP_HEADERS ${KELVO_CORE_HEADERS}
    <QAbstractListModel> <QQmlEngine> <QQuickItem> <QQuickWindow>)

# kelvo_precompile(<target> CORE|APP)
function(kelvo_precompile target kind)
  target_precompile_headers(${target} PRIVATE ${KELVO_${kind}_HEADERS})
  # What ccache needs to hash the precompiled header in place of the text.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()
