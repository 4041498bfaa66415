# SPDX-License-Identifier: MIT
# bash completion for velmoro-cli. Self-contained: works with or without the bash-completion package.

# Dictionary files (*.VMDic in any case) and folders to look into.
_velmoro_cli_dictionaries() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY+=($(compgen -d -- "$1") $(compgen -f -X '!*.[Vv][Mm][Dd][Ii][Cc]' -- "$1"))
}

_velmoro_cli_files() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  COMPREPLY+=($(compgen -f -- "$1"))
}

_velmoro_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local command="" i
  COMPREPLY=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      learn | generate | dump | whois | check | find | score)
        command=${COMP_WORDS[i]}
        break
        ;;
    esac
  done
  if [[ -z $command ]]; then
    COMPREPLY=($(compgen -W "learn generate dump whois check find score -h --help --version" -- "$cur"))
    return
  fi

  local generate_options="--english --count --length --clock --starts --min-length --prefix
    --suffix --contains --whole --unique --domain --novel --clean --avoid-words --avoid --distinct
    --languages"
  local check_options="--tld --source --rdap-base --rdap-bootstrap --server --proxy --proxy-user
    --jobs --rate --retries --format --cache --no-cache --known-taken"
  local options
  case $command in
    learn) options="-h --help --english --dict --output" ;;
    generate) options="-h --help $generate_options --best --scores" ;;
    score) options="-h --help --english --starts --distinct --languages --avoid-words --avoid" ;;
    dump) options="-h --help --english --starts" ;;
    whois) options="-h --help --server --proxy --proxy-user" ;;
    check) options="-h --help $check_options" ;;
    find) options="-h --help $generate_options $check_options --all --max-checks --allow-words
      --allow-offensive --allow-near-words" ;;
  esac

  # The value of the option before the cursor.
  case $prev in
    --dict | --output)
      _velmoro_cli_dictionaries "$cur"
      return
      ;;
    --rdap-bootstrap | --cache | --avoid-words | --avoid)
      _velmoro_cli_files "$cur"
      return
      ;;
    --languages)
      # One language, or one more after a comma.
      local chosen=${cur%"${cur##*,}"}
      COMPREPLY=($(compgen -P "$chosen" -W "en de fr es it nl pt" -- "${cur##*,}"))
      return
      ;;
    --starts)
      if [[ $command != dump ]]; then
        COMPREPLY=($(compgen -W "uniform weighted word" -- "$cur"))
        return
      fi
      ;;
    --source)
      COMPREPLY=($(compgen -W "auto rdap whois" -- "$cur"))
      return
      ;;
    --format)
      COMPREPLY=($(compgen -W "text jsonl csv" -- "$cur"))
      return
      ;;
    --proxy)
      compopt -o nospace 2>/dev/null
      COMPREPLY=($(compgen -W "socks4:// socks4a:// socks5://" -- "$cur"))
      return
      ;;
    --count | --length | --clock | --min-length | --prefix | --suffix | --contains | --server | \
      --proxy-user | --tld | --rdap-base | --jobs | --rate | --retries | --max-checks | --best | \
      --known-taken)
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  case $command in
    learn) _velmoro_cli_files "$cur" ;;
    generate | dump | find | score) _velmoro_cli_dictionaries "$cur" ;;
  esac
}

complete -F _velmoro_cli velmoro-cli
