/// How the platform the page runs on names its keys and its file manager.
/// Apple systems (the iOS host, and macOS) write "Cmd", "Option" and key
/// symbols and show files in Finder; the Linux desktop writes "Ctrl",
/// "Alt" and "Shift" joined by "+", as GNOME and KDE do, and shows files in
/// the file manager.

export interface PlatformNames {
  /// The command key ("Cmd" or "Ctrl"), the option key ("Option" or "Alt").
  command: string;
  option: string;
  shift: string;
  /// The command key spelt out for assistive technology.
  spokenCommand: string;
  /// Whether the symbol style writes "⌘⌥⇧"; otherwise it is the "+" style.
  keySymbols: boolean;
  /// Whether the palette's key caps are written in capitals.
  capitalKeyCaps: boolean;
  /// The note action that reveals the note's file.
  revealLabel: string;
  /// The file manager as a sentence names it.
  fileManager: string;
}

const apple: PlatformNames = {
  command: 'Cmd',
  option: 'Option',
  shift: 'Shift',
  spokenCommand: 'Command',
  keySymbols: true,
  capitalKeyCaps: true,
  revealLabel: 'Show in Finder',
  fileManager: 'Finder'
};

const linux: PlatformNames = {
  command: 'Ctrl',
  option: 'Alt',
  shift: 'Shift',
  spokenCommand: 'Control',
  keySymbols: false,
  capitalKeyCaps: false,
  revealLabel: 'Show in File Manager',
  fileManager: 'the file manager'
};

/// The names of the platform whose user agent this is (default: the page's).
export function platformNames(userAgent: string = globalThis.navigator?.userAgent ?? ''): PlatformNames {
  return /Macintosh|Mac OS X|iPhone|iPad|iPod/.test(userAgent) ? apple : linux;
}
