# Bash completion for qor: the options, the weekdays, and the drive letters
# that QOR_DRIVES maps (C when it is unset or empty).

# The drive letters of QOR_DRIVES (LETTER=PATH;...), upper case, one a line.
# The map is cut at each ';' by hand, never split or globbed by the shell:
# an entry such as '*' stays as it is, whatever the current directory holds.
_qor_drives()
{
    local rest=${QOR_DRIVES:-C=/} entry
    while [[ -n $rest ]]; do
        entry=${rest%%;*}
        if [[ $rest == *';'* ]]; then
            rest=${rest#*;}
        else
            rest=
        fi
        [[ $entry == [A-Za-z]=* ]] && printf '%s\n' "${entry:0:1}"
    done | tr '[:lower:]' '[:upper:]'
}

_qor()
{
    local cur=${COMP_WORDS[COMP_CWORD]} first=${COMP_WORDS[1]-}
    local weekdays='Sunday Monday Tuesday Wednesday Thursday Friday Saturday'
    local IFS=$'\n'
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        case $cur in
        /*) COMPREPLY=($(compgen -P / -W "$(_qor_drives)" -- "${cur#/}")) ;;
        -*) COMPREPLY=($(compgen -W $'--check\n--summary\n--list\n--help\n--version\n-h' -- "$cur")) ;;
        esac
        return
    fi
    case $first in
    --check)
        ((COMP_CWORD == 3)) && COMPREPLY=($(IFS=' ' compgen -W "$weekdays" -- "$cur"))
        ;;
    --list)
        if ((COMP_CWORD == 2)); then
            COMPREPLY=($(compgen -W $'-0\n'"$(_qor_drives)" -- "$cur"))
        elif ((COMP_CWORD == 3)) && [[ ${COMP_WORDS[2]} == -0 ]]; then
            COMPREPLY=($(compgen -W "$(_qor_drives)" -- "$cur"))
        fi
        ;;
    --summary)
        # As the full check, one word later.
        case $COMP_CWORD in
        3) COMPREPLY=($(IFS=' ' compgen -W "$weekdays" -- "$cur")) ;;
        5) COMPREPLY=($(compgen -W "$(_qor_drives)" -- "$cur")) ;;
        esac
        ;;
    -* | /*) ;;
    *)
        # The full check: catalog, weekday, days, drive.
        case $COMP_CWORD in
        2) COMPREPLY=($(IFS=' ' compgen -W "$weekdays" -- "$cur")) ;;
        4) COMPREPLY=($(compgen -W "$(_qor_drives)" -- "$cur")) ;;
        esac
        ;;
    esac
    return 0
}

complete -F _qor qor
