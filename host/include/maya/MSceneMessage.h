// Callbacks on scene operations: new, open, save, import, export and references.
//
// When they fire (host), each once per operation, in this order:
//   file -new          kBeforeNew, (scene cleared, default nodes made), kAfterNew, kSceneUpdate
//   file -open         kBeforeOpen, (scene cleared, file read: every node-added message
//                      fires), kAfterOpen, kSceneUpdate; the undo queue is cleared
//   file -save         kBeforeSave, (file written), kAfterSave; also when the write fails
//   file -import       kBeforeImport, (file read), kAfterImport
//   file -exportAll / -exportSelected
//                      kBeforeExport, (file written), kAfterExport
//   file -reference    kBeforeReference and kBeforeCreateReference, (file read into its
//                      namespace), kAfterCreateReference and kAfterReference; a reference
//                      read while opening a file fires them too, between the open messages
//   plug-in loading    kBeforePluginLoad / kAfterPluginLoad and the unload pair are listed
//                      for completeness; the host does not fire them
// The values are those of the 2013 API (kAfterOpen = 6, kAfterSave = 10).
#pragma once

#include <maya/MMessage.h>

class OPENMAYA_EXPORT MSceneMessage : public MMessage {
  public:
    enum Message {
        kSceneUpdate,
        kBeforeNew,
        kAfterNew,
        kBeforeImport,
        kAfterImport,
        kBeforeOpen,
        kAfterOpen,
        kBeforeExport,
        kAfterExport,
        kBeforeSave,
        kAfterSave,
        kBeforeReference,
        kAfterReference,
        kBeforeRemoveReference,
        kAfterRemoveReference,
        kBeforeImportReference,
        kAfterImportReference,
        kBeforeExportReference,
        kAfterExportReference,
        kBeforeUnloadReference,
        kAfterUnloadReference,
        kBeforeSoftwareRender,
        kAfterSoftwareRender,
        kBeforeSoftwareFrameRender,
        kAfterSoftwareFrameRender,
        kSoftwareRenderInterrupted,
        kMayaInitialized,
        kMayaExiting,
        kBeforeNewCheck,
        kBeforeOpenCheck,
        kBeforeSaveCheck,
        kBeforeImportCheck,
        kBeforeExportCheck,
        kBeforeLoadReference,
        kAfterLoadReference,
        kBeforeLoadReferenceCheck,
        kBeforeReferenceCheck,
        kBeforeCreateReferenceCheck = kBeforeReferenceCheck,
        kBeforePluginLoad,
        kAfterPluginLoad,
        kBeforePluginUnload,
        kAfterPluginUnload,
        kBeforeCreateReference,
        kAfterCreateReference,
        kExportStarted,
        kLast
    };

    /// Calls `func` each time `message` fires; 0 with kInvalidParameter for a null function
    /// or a message outside the enum.
    static MCallbackId addCallback(Message message, MMessage::MBasicFunction func,
                                   void* clientData = nullptr, MStatus* status = nullptr);
};
