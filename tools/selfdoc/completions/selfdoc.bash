# bash completion for selfdoc: its commands, each command's options, the
# targets whose viewer is installed, and files.

# The targets `selfdoc build --list-targets` names.
_selfdoc_targets() {
  command selfdoc build --list-targets 2>/dev/null | while read -r name _; do printf '%s\n' "$name"; done
}

_selfdoc() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="build view convert dump check new bind help"
  # --name=VALUE: bash splits the word at "=" (COMP_WORDBREAKS).
  if [[ $cur == "=" ]]; then
    cur=""
  elif [[ $prev == "=" && $COMP_CWORD -ge 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD-2]}
  fi
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "-h --help -V --version" -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    fi
    return 0
  fi
  local command=${COMP_WORDS[1]} options
  case $prev in
    -t | --target)
      mapfile -t COMPREPLY < <(compgen -W "$(_selfdoc_targets)" -- "$cur")
      return 0
      ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W "1 2" -- "$cur")
      return 0
      ;;
    -o | --output | --viewer | --image | --dictionary | --volume1 | --volume2)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
      ;;
  esac
  case $command in
    build) options="-o --output -t --target --viewer -v --verbose --markdown --manuscript --format --list-targets -h --help" ;;
    view) options="--viewer --watch --markdown --manuscript --format -h --help" ;;
    convert | check) options="--markdown --manuscript --format -h --help" ;;
    dump) options="-h --help" ;;
    new) options="--markdown -h --help" ;;
    bind) options="--image --dictionary --volume1 --volume2 -o --output --viewer -h --help" ;;
    help)
      ((COMP_CWORD == 2)) && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
      return 0
      ;;
    *) return 0 ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
  return 0
}

complete -o filenames -F _selfdoc selfdoc
