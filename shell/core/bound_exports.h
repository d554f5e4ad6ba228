// The shell's binding order for the libraries whose export headers keep their names as text:
// calculator, radio link, speech manager and the keyboard and board library. X(name) is applied
// to each. The other libraries' lists live in their own export headers.
#pragma once

#define ZEFFAN_BOUND_EXPORTS(X)          \
    X(zf_initMathOperations)             \
    X(zf_getAllMathCharSet)              \
    X(zf_isMathVariableChar)             \
    X(zf_getDecimalCountCharSet)         \
    X(zf_getNewMathVariablesSet)         \
    X(zf_freeMathVariablesSet)           \
    X(zf_freeEquationsSet)               \
    X(zf_resetMathStructures)            \
    X(zf_parseEquationsSequence)         \
    X(zf_getNextUnspecifiedMathVariable) \
    X(zf_getMathVariableName)            \
    X(zf_setValueOfMathVariable)         \
    X(zf_executeEquationsSet)

#define HALVIC_BOUND_EXPORTS(X)     \
    X(WT32i_create_comm_connection) \
    X(WT32i_close_comm_connection)  \
    X(WT32i_send_data)              \
    X(WT32i_send_data_RAW)          \
    X(WT32i_receive_data)           \
    X(WT32i_A2DP_HID_SET)           \
    X(WT32i_HFP_HID_SET)

// set_g_hNivlaInstance is taken first and used at once; the other 53 follow in this order.
#define RHODAL_BOUND_EXPORTS(X)          \
    X(set_g_hNivlaInstance)              \
    X(rh_initialize)                     \
    X(rh_release)                        \
    X(rh_createSpeechStream)             \
    X(rh_createSpeechStreamForVoiceName) \
    X(rh_destroySpeechStream)            \
    X(rh_reinitializeAudioOutput)        \
    X(rh_getVoicesCount)                 \
    X(rh_getVoiceGender)                 \
    X(rh_getVoiceLanguage)               \
    X(rh_getVoiceInitialSampleFreq)      \
    X(rh_getVoiceInitialCoding)          \
    X(rh_getVoiceOutputSampleFreq)       \
    X(rh_getVoiceOutputCoding)           \
    X(rh_getVoiceSpeakerName)            \
    X(rh_getVoiceDisplayName)            \
    X(rh_getVoiceName)                   \
    X(rh_getVoiceISOCode)                \
    X(rh_getVoiceQuality)                \
    X(rh_getVoiceLanguageName)           \
    X(rh_getVoiceCodePage)               \
    X(rh_getParameter)                   \
    X(rh_setParameter)                   \
    X(rh_getExtraParameter)              \
    X(rh_setExtraParameter)              \
    X(rh_stopAndSpeak)                   \
    X(rh_speak)                          \
    X(rh_speakWithHandler)               \
    X(rh_speakChar)                      \
    X(rh_speakSubTextWithFiltering)      \
    X(rh_speakTextWithFiltering)         \
    X(rh_isSpeaking)                     \
    X(rh_isProcessing)                   \
    X(rh_stop)                           \
    X(rh_getVoiceNum)                    \
    X(rh_setVoice)                       \
    X(rh_setVoiceByName)                 \
    X(rh_changeOnNextAvailableVoice)     \
    X(przeczytaj_komentarz)              \
    X(rh_getLanguageDirectoryPath)       \
    X(rh_getLanguageDescriptor)          \
    X(rh_getLangCodeOfDescriptor)        \
    X(rh_getCharDescription)             \
    X(rh_isDigit)                        \
    X(rh_isLowercase)                    \
    X(rh_isUppercase)                    \
    X(rh_isLetter)                       \
    X(rh_belongToIntonationPunctuation)  \
    X(rh_belongToSomePunctuation)        \
    X(rh_belongToMostPunctuation)        \
    X(rh_belongToAllPunctuation)         \
    X(rh_setGlobalVolume)                \
    X(nvl_GlobalVolume)                  \
    X(rh_shareSpeechStream)

// Start-up's order; the taking stops at the first missing required one.
#define KEYBOARD_BOUND_EXPORTS(X) \
    X(Open_GPIO)                  \
    X(Init_klaw)                  \
    X(Close_GPIO)                 \
    X(getc_klaw)                  \
    X(status_klaw)                \
    X(getb_klaw)                  \
    X(getc_klaw_press_time)       \
    X(power_off)                  \
    X(audio_power_on)             \
    X(audio_power_off)            \
    X(TOLU_PLUS_DET)              \
    X(RGB_get)                    \
    X(Light_get)                  \
    X(USB_POWER_OFF)              \
    X(USB_POWER_ON)               \
    X(BLUETOOTH_POWER_OFF)        \
    X(BLUETOOTH_POWER_ON)         \
    X(BLUETOOTH_COMMAND_BACK)     \
    X(RTC_odczyt)                 \
    X(RTC_zapis)                  \
    X(RTC_alarm_set)              \
    X(battery_set)                \
    X(battery_get)                \
    X(battery_set_100)            \
    X(battery_set_2)
